#include "masking/mask_spec.h"

#include <algorithm>
#include <cstdint>

#include "masking/markers.h"
#include "unicode/utf8.h"

namespace tv::masking {

namespace {

constexpr uint64_t kRunMaskCap = 8;

bool isAsciiDigit(char c) {
  return c >= '0' && c <= '9';
}

// Byte offset where character number `index` starts (text.size() when index == count).
size_t charOffset(std::string_view text, uint64_t index) {
  size_t pos = 0;
  for (; pos < text.size(); ++pos) {
    if (unicode::isContinuationByte(static_cast<unsigned char>(text[pos]))) continue;
    if (index == 0) return pos;
    --index;
  }
  return text.size();
}

void appendCopies(std::string& out, std::string_view piece, uint64_t copies) {
  for (; copies > 0; --copies) out.append(piece);
}

// Leading and trailing characters stay, the hidden run between them becomes mask copies.
void maskRun(std::string_view head, const config::MaskSpec& spec, std::string& out) {
  const uint64_t count = unicode::countCodePoints(head);
  const uint64_t leading = std::min(spec.unmaskStart, count);
  const uint64_t trailing = std::min(spec.unmaskEnd, count - leading);
  const uint64_t hidden = count - leading - trailing;
  const uint64_t copies = spec.preserveLength ? hidden : std::min(hidden, kRunMaskCap);
  const size_t hiddenBegin = charOffset(head, leading);
  const size_t hiddenEnd = charOffset(head, count - trailing);
  out.reserve(hiddenBegin + copies * spec.maskChar.size() + (head.size() - hiddenEnd));
  out.append(head.substr(0, hiddenBegin));
  appendCopies(out, spec.maskChar, copies);
  out.append(head.substr(hiddenEnd));
}

// Every ASCII digit between the first `unmaskStart` and the last `unmaskEnd` digits becomes
// one mask copy; everything else is copied unchanged.
void maskDigits(std::string_view head, const config::MaskSpec& spec, std::string& out) {
  const uint64_t digits =
      static_cast<uint64_t>(std::count_if(head.begin(), head.end(), isAsciiDigit));
  const uint64_t firstHidden = std::min(spec.unmaskStart, digits);
  const uint64_t endHidden = digits - std::min(spec.unmaskEnd, digits - firstHidden);
  if (spec.maskChar.size() == 1) {
    // A one-byte mask keeps the length: the text is copied and its hidden digits overwritten.
    // Through a raw pointer: a store through the string's own would make every step reload it.
    const size_t start = out.size();
    out.append(head);
    char* const text = out.data() + start;
    const char mask = spec.maskChar[0];
    uint64_t ordinal = 0;
    for (size_t i = 0; i < head.size(); ++i) {
      if (!isAsciiDigit(text[i])) continue;
      if (ordinal >= firstHidden && ordinal < endHidden) text[i] = mask;
      ++ordinal;
    }
    return;
  }
  out.reserve(head.size());
  uint64_t ordinal = 0;
  for (char c : head) {
    if (!isAsciiDigit(c)) {
      out.push_back(c);
      continue;
    }
    if (ordinal >= firstHidden && ordinal < endHidden) {
      out.append(spec.maskChar);
    } else {
      out.push_back(c);
    }
    ++ordinal;
  }
}

}  // namespace

std::string applyMaskSpec(std::string_view value, const config::MaskSpec& spec) {
  std::string out;
  appendMaskSpec(value, spec, out);
  return out;
}

void appendMaskSpec(std::string_view value, const config::MaskSpec& spec, std::string& out) {
  if (spec.redact) {
    out.append(kRedacted);
    return;
  }
  std::string_view head = value;
  std::string_view tail;
  if (spec.keepAfter) {
    const size_t marker = value.find(*spec.keepAfter);
    if (marker != std::string_view::npos) {
      head = value.substr(0, marker);
      tail = value.substr(marker);
    }
  }
  if (spec.scope && *spec.scope == "digits") {
    maskDigits(head, spec, out);
  } else {
    maskRun(head, spec, out);
  }
  out.append(tail);
}

}  // namespace tv::masking
