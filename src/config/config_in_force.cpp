#include "config/config_in_force.h"

#include <atomic>
#include <cstring>
#include <mutex>

#include "config/config_compiler.h"

namespace tv::config {
namespace {

// The installation slot. Filled once, under `fillMutex`, and never emptied; readers only load
// it (acquire pairs with the release that publishes the finished record). The record is never
// freed, so every reference handed out stays valid for the life of the process.
std::atomic<const CompiledConfig*> installed{nullptr};
std::mutex fillMutex;

bool isInstalledText(const CompiledConfig& config, std::string_view text) {
  const std::string& source = config.sourceJson;
  return source.size() == text.size() &&
         (text.empty() || std::memcmp(source.data(), text.data(), text.size()) == 0);
}

const CompiledConfig& defaultConfig() {
  static const CompiledConfig* const config = [] {
    auto* zero = new CompiledConfig();
    zero->settings.maxDepth = 0;
    zero->settings.maxStringLength = 0;
    zero->settings.sanitize = false;
    return zero;
  }();
  return *config;
}

}  // namespace

bool configureNative(std::string_view text) {
  if (const CompiledConfig* config = installed.load(std::memory_order_acquire)) {
    return isInstalledText(*config, text);
  }
  Result<CompiledConfig> compiled = compileConfig(text);
  if (!compiled) return false;

  // A call that arrives while another one fills the slot waits here, then finds it filled.
  std::lock_guard lock(fillMutex);
  if (const CompiledConfig* config = installed.load(std::memory_order_acquire)) {
    return isInstalledText(*config, text);
  }
  installed.store(new CompiledConfig(std::move(*compiled)), std::memory_order_release);
  return true;
}

const CompiledConfig& currentConfig() {
  if (const CompiledConfig* config = installed.load(std::memory_order_acquire)) return *config;
  return defaultConfig();
}

}  // namespace tv::config
