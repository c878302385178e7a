#include "regex/start_set.h"

#include <bit>

namespace tv::regex {

namespace {

// Sets with more ASCII members than this are most of some texts' bytes.
constexpr int kMaxAsciiMembers = 16;
constexpr int kFirstLeadByte = 0xC0;

}  // namespace

StartSet StartSet::of(const std::array<bool, 256>& firstBytes) {
  StartSet set;
  int asciiMembers = 0;
  bool nonAscii = false;
  for (int b = 0; b < 256; ++b) {
    if (!firstBytes[b]) continue;
    if (b < 0x80) {
      ++asciiMembers;
    } else if (b < kFirstLeadByte) {
      return {};  // a continuation byte can begin a match: candidates need not be characters
    } else {
      nonAscii = true;
    }
  }
  if (asciiMembers > kMaxAsciiMembers || (asciiMembers == 0 && !nonAscii)) return {};
  std::array<bool, 256> member{};
  for (int b = 0; b < 0x80; ++b) member[b] = firstBytes[b];
  for (int b = kFirstLeadByte; b < 256; ++b) member[b] = nonAscii;

  ByteRanges ranges;
  for (int b = 0; b < 256;) {
    if (!member[b]) {
      ++b;
      continue;
    }
    int last = b;
    while (last + 1 < 256 && member[last + 1]) ++last;
    if (ranges.count == ByteRanges::kMax) return {};
    ranges.set(ranges.count++, static_cast<unsigned char>(b), static_cast<unsigned char>(last - b));
    b = last + 1;
  }
  set.ranges_ = ranges;
  set.member_ = member;
  return set;
}

// 64 bytes at a time, then the bytes after the last whole block one by one.
template <class V>
size_t StartSet::scan(std::string_view text, size_t pos) const {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  for (; pos < text.size() && text.size() - pos >= kMaskBytes; pos += kMaskBytes) {
    const uint64_t members = membersIn<V>(bytes + pos);
    if (members != 0) return pos + static_cast<size_t>(std::countr_zero(members));
  }
  for (; pos < text.size(); ++pos) {
    if (member_[bytes[pos]]) return pos;
  }
  return std::string_view::npos;
}

template size_t StartSet::scan<simd::Native>(std::string_view text, size_t pos) const;
template size_t StartSet::scan<simd::Portable>(std::string_view text, size_t pos) const;

}  // namespace tv::regex
