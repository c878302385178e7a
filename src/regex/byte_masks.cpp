#include "regex/byte_masks.h"

namespace tv::regex {

void ByteRanges::set(int slot, unsigned char lowByte, unsigned char widthByte) {
  for (unsigned char& b : low[slot].bytes) b = lowByte;
  for (unsigned char& b : width[slot].bytes) b = widthByte;
}

NeedleMasks needleMasksScalar(const unsigned char* block, unsigned char byte) {
  NeedleMasks masks;
  for (size_t i = 0; i < kMaskBytes; ++i) {
    masks.equal |= uint64_t{block[i] == byte} << i;
    masks.nonAscii |= uint64_t{block[i] >= 0x80} << i;
  }
  return masks;
}

uint64_t rangeMaskScalar(const unsigned char* block, const ByteRanges& ranges) {
  uint64_t mask = 0;
  for (size_t i = 0; i < kMaskBytes; ++i) {
    for (int r = 0; r < ranges.count; ++r) {
      // x lies in [low, low + width] exactly when x - low (mod 256) <= width.
      const auto offset = static_cast<unsigned char>(block[i] - ranges.low[r].bytes[0]);
      if (offset <= ranges.width[r].bytes[0]) mask |= uint64_t{1} << i;
    }
  }
  return mask;
}

void FoldedNeedles::add(unsigned char needle) {
  for (unsigned char& b : needles[count].bytes) b = needle | 0x20;
  ++count;
}

uint64_t foldedNeedleMaskScalar(const unsigned char* block, const FoldedNeedles& needles) {
  uint64_t mask = 0;
  for (size_t i = 0; i < kMaskBytes; ++i) {
    const auto folded = static_cast<unsigned char>(block[i] | 0x20);
    for (int k = 0; k < needles.count; ++k) {
      if (folded == needles.needles[k].bytes[0]) mask |= uint64_t{1} << i;
    }
  }
  return mask;
}

}  // namespace tv::regex
