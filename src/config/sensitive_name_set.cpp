#include "config/sensitive_name_set.h"

#include <algorithm>
#include <cstring>
#include <unordered_set>

namespace tv::config {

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
  for (const std::string& name : names_) {
    if (!name.empty()) ++counts[static_cast<unsigned char>(name[0])];
  }
  for (size_t b = 0; b < 256; ++b) bucketStart_[b + 1] = bucketStart_[b] + counts[b];
  byFirstByte_.resize(bucketStart_[256]);
  std::array<uint32_t, 256> filled{};
  for (uint32_t i = 0; i < names_.size(); ++i) {
    if (names_[i].empty()) continue;
    const auto b = static_cast<unsigned char>(names_[i][0]);
    byFirstByte_[bucketStart_[b] + filled[b]++] = i;
  }
}

bool SensitiveNameSet::anyContainedIn(std::string_view loweredKey) const {
  if (hasEmptyName_) return true;
  if (names_.empty() || loweredKey.size() < shortestLength_) return false;
  const char* key = loweredKey.data();
  const size_t lastStart = loweredKey.size() - shortestLength_;
  for (size_t pos = 0; pos <= lastStart; ++pos) {
    const auto b = static_cast<unsigned char>(key[pos]);
    const size_t left = loweredKey.size() - pos;
    for (uint32_t c = bucketStart_[b]; c < bucketStart_[b + 1]; ++c) {
      const std::string& name = names_[byFirstByte_[c]];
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
