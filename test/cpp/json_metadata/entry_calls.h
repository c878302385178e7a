#pragma once
// Calls of the two entry points with fixed level, message, service and timestamp, so that
// tests state only the metadata text and the members it gives.

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "config/config_in_force.h"
#include "json_metadata/serialize_from_json.h"

namespace tv::json_metadata {

// The entry's own members as written: "level" and "message" sort before "password" and
// "service", "timestamp" before "user".
inline constexpr std::string_view kLevelMessage = R"("level":"info","message":"m")";
inline constexpr std::string_view kServiceTimestamp =
    R"("service":"s","timestamp":"1970-01-01T00:00:00+00:00")";

inline std::string fixedOnly() {
  return "{" + std::string(kLevelMessage) + "," + std::string(kServiceTimestamp) + "}";
}

inline std::string single(std::string_view metadata) {
  return serializeFromJson("info", "m", 0, "s", metadata);
}

inline DualTexts dual(std::string_view metadata) {
  return serializeFromJsonDual("info", "m", 0, "s", metadata);
}

// Installs the configuration of this test program once, before any test runs.
class Configured : public ::testing::Environment {
 public:
  explicit Configured(std::string_view configuration) : configuration_(configuration) {}
  void SetUp() override { ASSERT_TRUE(config::configureNative(configuration_)); }

 private:
  std::string configuration_;
};

}  // namespace tv::json_metadata
