#include "masking/markers.h"
#include "masking/string_treatment.h"
#include "unicode/utf8.h"

namespace tv::masking {

size_t lengthCutPoint(std::string_view text, uint64_t maxLength) {
  size_t keep = maxLength >= kCutMarker.size() ? maxLength - kCutMarker.size() : 0;
  while (keep > 0 && unicode::isContinuationByte(static_cast<unsigned char>(text[keep]))) --keep;
  return keep;
}

void limitStringLength(std::string& text, uint64_t maxLength) {
  if (text.size() <= maxLength) return;
  text.resize(lengthCutPoint(text, maxLength));
  text += kCutMarker;
}

}  // namespace tv::masking
