// libFuzzer target for `applyMaskSpec`: every field of the MaskSpec is decoded from the input,
// the rest of the input is the value. The result is compared with a plain, character-by-
// character rendering of the masking rules.
//
// Input layout: a flags byte (bit 0 redact, bit 1 preserveLength, bits 2-3 scope: none,
// "digits", a text from the input, "Digits"; bit 4 keepAfter present), one byte each for
// unmaskStart and unmaskEnd (high bit set: a count near 2^64), one length byte each (mod 8) for
// maskChar, keepAfter and scope, those three texts, then the value.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "config/config_records.h"
#include "fuzz_checks.h"
#include "masking/mask_spec.h"
#include "unicode/utf8.h"

namespace {

using tv::config::MaskSpec;

uint64_t decodeCount(uint8_t byte) {
  if (byte & 0x80) return std::numeric_limits<uint64_t>::max() - (byte & 0x7F);
  return byte;
}

std::vector<std::string_view> characters(std::string_view text) {
  std::vector<std::string_view> chars;
  for (size_t pos = 0; pos < text.size();) {
    const uint32_t length = tv::unicode::decodeUtf8(text, pos).length;
    chars.push_back(text.substr(pos, length));
    pos += length;
  }
  return chars;
}

std::string repeated(std::string_view piece, uint64_t copies) {
  std::string out;
  for (uint64_t i = 0; i < copies; ++i) out += piece;
  return out;
}

// The masking rules, written for clarity rather than speed.
std::string expectedMask(std::string_view value, const MaskSpec& spec) {
  if (spec.redact) return "[REDACTED]";
  size_t split = value.size();
  if (spec.keepAfter) split = std::min(value.find(*spec.keepAfter), value.size());
  const std::vector<std::string_view> head = characters(value.substr(0, split));
  std::string out;
  if (spec.scope && *spec.scope == "digits") {
    auto isDigit = [](std::string_view c) { return c.size() == 1 && c[0] >= '0' && c[0] <= '9'; };
    const uint64_t digits = std::count_if(head.begin(), head.end(), isDigit);
    const uint64_t kept = std::min(spec.unmaskStart, digits);
    const uint64_t keptAtEnd = std::min(spec.unmaskEnd, digits - kept);
    uint64_t ordinal = 0;
    for (std::string_view c : head) {
      const bool hidden = isDigit(c) && ordinal >= kept && ordinal < digits - keptAtEnd;
      if (isDigit(c)) ++ordinal;
      out += hidden ? spec.maskChar : std::string(c);
    }
  } else {
    const uint64_t n = head.size();
    const uint64_t s = std::min(spec.unmaskStart, n);
    const uint64_t e = std::min(spec.unmaskEnd, n - s);
    const uint64_t h = n - s - e;
    for (uint64_t i = 0; i < s; ++i) out += head[i];
    out += repeated(spec.maskChar, spec.preserveLength ? h : std::min<uint64_t>(h, 8));
    for (uint64_t i = n - e; i < n; ++i) out += head[i];
  }
  out += value.substr(split);
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tv::fuzz::InputReader input(data, size);
  const uint8_t flags = input.byte();
  MaskSpec spec;
  spec.redact = flags & 1;
  spec.preserveLength = flags & 2;
  spec.unmaskStart = decodeCount(input.byte());
  spec.unmaskEnd = decodeCount(input.byte());
  const size_t maskCharLength = input.byte() % 8;
  const size_t keepAfterLength = input.byte() % 8;
  const size_t scopeLength = input.byte() % 8;
  spec.maskChar = std::string(input.take(maskCharLength));
  const std::string_view keepAfter = input.take(keepAfterLength);
  const std::string_view scope = input.take(scopeLength);
  if (flags & 16) spec.keepAfter = std::string(keepAfter);
  switch ((flags >> 2) & 3) {
    case 1:
      spec.scope = "digits";
      break;
    case 2:
      spec.scope = std::string(scope);
      break;
    case 3:
      spec.scope = "Digits";
      break;
  }
  const std::string_view value = input.rest();

  const std::string masked = tv::masking::applyMaskSpec(value, spec);
  // Texts from the configuration and from metadata are always valid UTF-8; only for those is
  // the result defined, and then it is valid UTF-8 too.
  const bool validInput = tv::unicode::isValidUtf8(value) &&
                          tv::unicode::isValidUtf8(spec.maskChar) &&
                          tv::unicode::isValidUtf8(keepAfter);
  if (!validInput) return 0;
  TV_FUZZ_CHECK(masked == expectedMask(value, spec));
  TV_FUZZ_CHECK(tv::unicode::isValidUtf8(masked));
  return 0;
}
