#include "regex/literal_window.h"

#include <bit>
#include <cstring>

#include "regex/literal_needle.h"

namespace tv::regex {

namespace {

bool isContinuation(unsigned char c) {
  return (c & 0xC0) == 0x80;
}

// The masks of the 64 bytes from `base`, with no bit past the end of the text. A block that
// runs past the end is read as the text's last 64 bytes, shifted; a text shorter than a
// block is copied to the end of a zeroed block and shifted the same way, so that the zeros
// (which a zero-byte needle or start byte would match) are shifted out.
template <typename Masks>
auto masksAt(std::string_view text, size_t base, Masks masks) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  const size_t size = text.size();
  if (base < size && size - base >= kMaskBytes) return masks(bytes + base, 0);
  if (size >= kMaskBytes) {
    return masks(bytes + size - kMaskBytes, base >= size ? kMaskBytes : base - (size - kMaskBytes));
  }
  unsigned char padded[kMaskBytes] = {};
  const size_t left = base < size ? size - base : 0;
  if (left > 0) std::memcpy(padded + kMaskBytes - left, bytes + base, left);
  return masks(padded, kMaskBytes - left);
}

uint64_t dropLow(uint64_t mask, size_t count) {
  return count >= kMaskBytes ? 0 : mask >> count;
}

// Bits k.. of the 128-bit number high:low, as 64 bits (0 < k < 64, or k == 0).
uint64_t shiftedOut(uint64_t low, uint64_t high, size_t k) {
  return k == 0 ? low : (low >> k) | (high << (64 - k));
}

}  // namespace

LiteralWindow LiteralWindow::of(const Prefilter& prefilter) {
  LiteralWindow window;
  const std::optional<LiteralNeedle> needle = literalNeedle(prefilter);
  if (!needle) return window;
  if (needle->index >= kMaskBytes || prefilter.literalMaxOffset >= kMaskBytes - needle->index) {
    // Before the needle lie the bytes before the literal and the literal's own first bytes.
    std::array<bool, 256> run = prefilter.bytesBeforeLiteral;
    for (size_t i = 0; i < needle->index; ++i) {
      const auto c = static_cast<unsigned char>(prefilter.literal[i]);
      run[c] = true;
      if (prefilter.literalCaseless && c >= 'a' && c <= 'z') run[c - 32] = true;
    }
    if (run[needle->byte]) return window;
    window.usable_ = true;
    window.runs_ = true;
    window.needle_ = needle->byte;
    window.runBytes_ = run;
    return window;
  }
  window.usable_ = true;
  window.needle_ = needle->byte;
  window.nearest_ = needle->index + prefilter.literalMinCharactersBefore;
  window.farthest_ = needle->index + prefilter.literalMaxOffset;
  window.farthestAscii_ = needle->index + prefilter.literalMaxCharactersBefore;
  return window;
}

// Bit p set when some needle lies at p + k, nearest_ <= k <= farthest_, for the 128 bits
// nextNeedles:needles: the window is widened by doubling, and two overlapping spans of the
// largest power of two cover it.
uint64_t LiteralWindow::windowOf(uint64_t needles, uint64_t nextNeedles, size_t farthest) const {
  uint64_t low = shiftedOut(needles, nextNeedles, nearest_);
  uint64_t high = nextNeedles >> nearest_;
  const size_t width = farthest - nearest_ + 1;
  size_t covered = 1;
  while (covered * 2 <= width) {
    low |= shiftedOut(low, high, covered);
    high |= high >> covered;
    covered *= 2;
  }
  if (covered < width) low |= shiftedOut(low, high, width - covered);
  return low;
}

// The needles of the 64 bytes from `base`, as masksAt reads them.
template <class V>
NeedleMasks LiteralWindow::needlesAt(std::string_view text, size_t base) const {
  if (base >= text.size()) return {};  // past the end: nothing to read
  return masksAt(text, base, [&](const unsigned char* block, size_t skip) {
    const NeedleMasks masks = needleMasks<V>(block, needle_);
    return NeedleMasks{dropLow(masks.equal, skip), dropLow(masks.nonAscii, skip)};
  });
}

// A match that begins at p holds the needle at some p + k, nearest_ <= k <= farthest_: the
// candidates of a block are the start bytes in its window. farthest_ < 64, so the next
// block's needles complete a block's window.
template <class V>
size_t LiteralWindow::find(std::string_view text, size_t pos, const StartSet& starts,
                           Cursor& cursor) const {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  const auto needles = [&](size_t base) { return needlesAt<V>(text, base); };
  const auto members = [&](size_t base) {
    return masksAt(text, base, [&](const unsigned char* block, size_t skip) {
      return dropLow(starts.membersIn<V>(block), skip);
    });
  };
  // Start bytes are never continuation bytes; any other candidate moves back to the start of
  // its character.
  const auto settle = [&](size_t at) {
    while (at > pos && isContinuation(bytes[at])) --at;
    return at;
  };
  size_t base = pos;
  NeedleMasks low;
  if (cursor.base != SIZE_MAX && pos >= cursor.base && pos - cursor.base < kMaskBytes) {
    const uint64_t left = cursor.candidates & (~uint64_t{0} << (pos - cursor.base));
    if (left != 0) return settle(cursor.base + static_cast<size_t>(std::countr_zero(left)));
    base = cursor.base + kMaskBytes;
    low = cursor.nextNeedles;
  } else {
    low = needles(pos);
  }
  for (; base < text.size(); base += kMaskBytes) {
    const NeedleMasks high = needles(base + kMaskBytes);
    uint64_t candidates = 0;
    if ((low.equal | high.equal) != 0) {
      // Every character before the needle is one byte where the two blocks are ASCII.
      const bool ascii = (low.nonAscii | high.nonAscii) == 0;
      candidates = windowOf(low.equal, high.equal, ascii ? farthestAscii_ : farthest_);
    }
    if (candidates != 0 && starts.usable()) candidates &= members(base);
    const size_t left = text.size() - base;
    if (left < kMaskBytes) candidates &= (uint64_t{1} << left) - 1;
    cursor = {base, candidates, high};
    if (candidates != 0) return settle(base + static_cast<size_t>(std::countr_zero(candidates)));
    low = high;
  }
  return std::string_view::npos;
}

// A match that begins at p <= k, k the first needle at or after `pos`, holds that needle as
// its own: only run bytes lie before its own, and the needle is not one. So p lies in the run
// of run bytes that ends at k. A position within the run answered last answers itself, so
// that a search stepping through a run reads it once.
template <class V>
size_t LiteralWindow::findRun(std::string_view text, size_t pos, Cursor& cursor) const {
  if (cursor.needle != SIZE_MAX && pos >= cursor.runBegin && pos <= cursor.needle) return pos;
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  const auto needles = [&](size_t base) { return needlesAt<V>(text, base).equal; };
  size_t base = pos;
  uint64_t left;
  if (cursor.base != SIZE_MAX && pos >= cursor.base && pos - cursor.base < kMaskBytes) {
    base = cursor.base;
    left = cursor.candidates & (~uint64_t{0} << (pos - cursor.base));
  } else {
    left = needles(pos);
    cursor.base = pos;
    cursor.candidates = left;
  }
  while (left == 0) {
    base += kMaskBytes;
    if (base >= text.size()) return std::string_view::npos;
    left = needles(base);
    cursor.base = base;
    cursor.candidates = left;
  }
  const size_t needle = base + static_cast<size_t>(std::countr_zero(left));
  size_t at = needle;
  while (at > pos && runBytes_[bytes[at - 1]]) --at;
  while (at > pos && isContinuation(bytes[at])) --at;
  cursor.needle = needle;
  cursor.runBegin = at;
  return at;
}

template <class V>
size_t LiteralWindow::next(std::string_view text, size_t pos, const StartSet& starts,
                           Cursor& cursor) const {
  return runs_ ? findRun<V>(text, pos, cursor) : find<V>(text, pos, starts, cursor);
}

template size_t LiteralWindow::next<simd::Native>(std::string_view text, size_t pos,
                                                  const StartSet& starts, Cursor& cursor) const;
template size_t LiteralWindow::next<simd::Portable>(std::string_view text, size_t pos,
                                                    const StartSet& starts, Cursor& cursor) const;

}  // namespace tv::regex
