#include "masking/markers.h"
#include "masking/string_treatment.h"
#include "unicode/utf8.h"

namespace tv::masking {

void limitStringLength(std::string& text, uint64_t maxLength) {
  if (text.size() <= maxLength) return;
  size_t keep = maxLength >= kCutMarker.size() ? maxLength - kCutMarker.size() : 0;
  while (keep > 0 && unicode::isContinuationByte(static_cast<unsigned char>(text[keep]))) --keep;
  text.resize(keep);
  text += kCutMarker;
}

}  // namespace tv::masking
