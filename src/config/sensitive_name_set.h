#pragma once
// The lower-cased sensitive names, and the substring test that classifies keys against them.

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
  std::vector<std::string> names_;
};

}  // namespace tv::config
