/*
 * Answers whether a key contains a sensitive name, using tables built once by the constructor and
 * only read afterwards. Names are split by length: an empty one sets a flag, one-byte names go
 * into a bit set, and longer ones into a bitmap of starting pairs plus index buckets. The lookup
 * tries the cheap answers first and compares bytes only where the bitmap has a hit.
 */
#include "config/sensitive_name_set.h"

#include <algorithm>
#include <cstring>
#include <unordered_set>

namespace tv::config {
namespace {

// Reads two bytes, so the caller must have both. The unsigned casts keep bytes from 0x80 up from
// turning into huge indexes; "ab" gives 0x6162.
uint32_t pairAt(const char* bytes) {
  return static_cast<uint32_t>(static_cast<unsigned char>(bytes[0])) << 8 |
         static_cast<unsigned char>(bytes[1]);
}

void setBit(uint64_t* bits, uint32_t index) {
  bits[index / 64] |= uint64_t{1} << (index % 64);
}

bool hasBit(const uint64_t* bits, uint32_t index) {
  return (bits[index / 64] >> (index % 64)) & 1;
}

}  // namespace

SensitiveNameSet::SensitiveNameSet(std::vector<std::string> loweredNames) {
  // `seen` views the kept names; the reservation keeps them from moving while it is in use.
  names_.reserve(loweredNames.size());
  std::unordered_set<std::string_view> seen;
  for (std::string& name : loweredNames) {
    if (seen.contains(name)) continue;
    names_.push_back(std::move(name));
    seen.insert(names_.back());
  }

  hasEmptyName_ = std::any_of(names_.begin(), names_.end(), [](auto& n) { return n.empty(); });
  if (!names_.empty()) {
    shortestLength_ = std::min_element(names_.begin(), names_.end(), [](auto& a, auto& b) {
                        return a.size() < b.size();
                      })->size();
  }

  std::array<uint32_t, 256> counts{};
  startPairs_.assign(names_.empty() ? 0 : 65536 / 64, 0);
  for (const std::string& name : names_) {
    if (name.size() == 1) {
      setBit(singleBytes_.data(), static_cast<unsigned char>(name[0]));
      hasSingleByteName_ = true;
    } else if (name.size() >= 2) {
      ++counts[static_cast<unsigned char>(name[0])];
      setBit(startPairs_.data(), pairAt(name.data()));
    }
  }
  // Running sums turn counts into bucket bounds: for "ab", "ac" and "bd", bucket 'a' is [0, 2) and
  // bucket 'b' is [2, 3).
  for (size_t b = 0; b < 256; ++b) bucketStart_[b + 1] = bucketStart_[b] + counts[b];
  byFirstByte_.resize(bucketStart_[256]);
  std::array<uint32_t, 256> filled{};
  for (uint32_t i = 0; i < names_.size(); ++i) {
    if (names_[i].size() < 2) continue;
    const auto b = static_cast<unsigned char>(names_[i][0]);
    byFirstByte_[bucketStart_[b] + filled[b]++] = i;
  }
}

bool SensitiveNameSet::anyContainedIn(std::string_view loweredKey) const {
  if (hasEmptyName_) return true;
  // With no names `startPairs_` has no words at all, so this return must come before the bitmap is
  // read.
  if (names_.empty() || loweredKey.size() < shortestLength_) return false;
  const char* key = loweredKey.data();
  const size_t size = loweredKey.size();
  if (hasSingleByteName_) {
    for (size_t pos = 0; pos < size; ++pos) {
      if (hasBit(singleBytes_.data(), static_cast<unsigned char>(key[pos]))) return true;
    }
  }
  for (size_t pos = 0; pos + 1 < size; ++pos) {
    if (!hasBit(startPairs_.data(), pairAt(key + pos))) continue;
    const auto b = static_cast<unsigned char>(key[pos]);
    const size_t left = size - pos;
    for (uint32_t c = bucketStart_[b]; c < bucketStart_[b + 1]; ++c) {
      const std::string& name = names_[byFirstByte_[c]];
      // The length test keeps memcmp inside the key. The bucket already guarantees the first byte:
      // in "xpin" at position 1, "pin" compares just "in".
      if (name.size() <= left &&
          std::memcmp(key + pos + 1, name.data() + 1, name.size() - 1) == 0) {
        return true;
      }
    }
  }
  return false;
}

const SensitiveNameSet& SensitiveNameSet::emptySet() {
  static const SensitiveNameSet* const empty = new SensitiveNameSet();
  return *empty;
}

}  // namespace tv::config
