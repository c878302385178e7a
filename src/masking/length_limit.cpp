/*
 * Shortens text over a byte limit, without splitting a UTF-8 character, and builds the result in
 * the scratch buffer.
 */
#include "masking/markers.h"
#include "masking/string_treatment.h"
#include "unicode/utf8.h"

namespace tv::masking {

std::string_view limitStringLength(std::string_view text, uint64_t maxLength,
                                   StringScratch& scratch) {
  if (text.size() <= maxLength) return text;
  // Limit 10 keeps at most 7 bytes; limits below 3 give the marker alone.
  size_t keep = maxLength >= kCutMarker.size() ? maxLength - kCutMarker.size() : 0;
  while (keep > 0 && unicode::isContinuationByte(static_cast<unsigned char>(text[keep]))) --keep;
  // Text already in `current` has its prefix in place, so shrinking is enough.
  if (text.data() == scratch.current.data()) {
    scratch.current.resize(keep);
  } else {
    scratch.current.assign(text.substr(0, keep));
  }
  scratch.current += kCutMarker;
  return scratch.current;
}

}  // namespace tv::masking
