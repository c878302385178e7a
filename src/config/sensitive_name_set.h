#pragma once
// The lower-cased sensitive names, and the substring test that classifies keys against them.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tv::config {

class SensitiveNameSet {
 public:
  SensitiveNameSet() = default;
  // Takes names already lower-cased; equal names are kept once, the empty name included.
  explicit SensitiveNameSet(std::vector<std::string> loweredNames);

  bool empty() const { return names_.empty(); }
  const std::vector<std::string>& names() const { return names_; }

  // True when `loweredKey` contains any of the names as a byte substring.
  bool anyContainedIn(std::string_view loweredKey) const;

  // The one empty set that every raw rendering shares.
  static const SensitiveNameSet& emptySet();

 private:
  std::vector<std::string> names_;  // first occurrence order, each name once
  // The test runs for every key of every object, so it makes one pass over the key and filters
  // each position by the two bytes found there: only where some name starts with that pair are
  // the names starting with its first byte compared. Names of one byte are found by a byte set.
  // `byFirstByte_` holds the indexes of the names of two bytes or more grouped by first byte: the
  // names starting with byte b are byFirstByte_[bucketStart_[b] .. bucketStart_[b + 1]).
  std::vector<uint64_t> startPairs_;  // bit (b0 << 8 | b1) set when a name starts with b0 b1
  std::array<uint64_t, 4> singleBytes_{};
  std::vector<uint32_t> byFirstByte_;
  std::array<uint32_t, 257> bucketStart_{};
  size_t shortestLength_ = 0;
  bool hasEmptyName_ = false;
  bool hasSingleByteName_ = false;
};

}  // namespace tv::config
