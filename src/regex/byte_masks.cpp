/*
 * Fills the repeated-byte lanes that the mask functions load; set leaves `count` to its caller,
 * while add advances it.
 */
#include "regex/byte_masks.h"

namespace tv::regex {

void ByteRanges::set(int slot, unsigned char lowByte, unsigned char widthByte) {
  for (unsigned char& b : low[slot].bytes) b = lowByte;
  for (unsigned char& b : width[slot].bytes) b = widthByte;
}

void FoldedNeedles::add(unsigned char needle) {
  for (unsigned char& b : needles[count].bytes) b = needle | 0x20;
  ++count;
}

}  // namespace tv::regex
