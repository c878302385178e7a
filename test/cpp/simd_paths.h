#pragma once
// The one check that a scan written over the byte vectors of base/simd.h gives the same
// answers on its vector path (simd::Native) and on its portable path (simd::Portable), and
// that both give the answer of a plain byte-by-byte reading. Where the target has no vector
// back end (simd::kHasVectors false: the builds without SSE2 or NEON), the first comparison
// is of the portable path with itself; the second still holds it to the plain reading.
//
// The texts are the ones that matter to a scan that reads 16-byte vectors, then 8-byte words,
// then single bytes: every length from minLength to maxLength (several vectors and every tail
// after them), a plain text of each length, and each piece at every place of it; with `last`
// set, that piece also ends the text, so that a scan that answers for a later byte in place of
// the first is caught. Every text is read from several offsets into a buffer, so that the
// loads meet unaligned addresses.

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "base/simd.h"

namespace tv::simd_paths {

struct ScanTexts {
  char filler = 'a';
  std::vector<std::string> pieces;
  std::string last;
  size_t minLength = 0;
  size_t maxLength = 70;
  std::vector<size_t> offsets = {0, 1, 7, 15};
};

// `scan(backEnd, text)` runs the scan on one back end (passed as a value of simd::Native or
// simd::Portable) and answers something comparable and printable; `plain(text)` answers the
// same from a byte-by-byte reading.
template <class Scan, class Plain>
void expectPathsAgree(const ScanTexts& texts, Scan scan, Plain plain) {
  std::string buffer;
  const auto check = [&](const std::string& text, const std::string& what) {
    for (const size_t offset : texts.offsets) {
      buffer.assign(offset, texts.filler);
      buffer += text;
      buffer.append(16, texts.filler);  // bytes after the text, which no scan may take
      const std::string_view view(buffer.data() + offset, text.size());
      const auto expected = plain(view);
      const auto native = scan(simd::Native{}, view);
      const auto portable = scan(simd::Portable{}, view);
      ASSERT_EQ(native, portable) << simd::Native::kName << " path against the portable one, "
                                  << what << ", offset " << offset;
      ASSERT_EQ(portable, expected) << "portable path, " << what << ", offset " << offset;
    }
  };
  for (size_t length = texts.minLength; length <= texts.maxLength; ++length) {
    const std::string plainText(length, texts.filler);
    check(plainText, "plain text of " + std::to_string(length) + " bytes");
    for (const std::string& piece : texts.pieces) {
      for (size_t at = 0; at + piece.size() <= length; ++at) {
        std::string text = plainText;
        if (!texts.last.empty() && texts.last.size() <= length) {
          text.replace(length - texts.last.size(), texts.last.size(), texts.last);
        }
        text.replace(at, piece.size(), piece);
        check(text, "length " + std::to_string(length) + ", piece " +
                        ::testing::PrintToString(piece) + " at " + std::to_string(at));
        if (::testing::Test::HasFatalFailure()) return;
      }
    }
    if (::testing::Test::HasFatalFailure()) return;
  }
}

// For tests whose texts are not bytes (UTF-16 units): `check(backEnd)` once on each back end.
template <class Check>
void forEachBackEnd(Check check) {
  {
    SCOPED_TRACE(simd::Native::kName);
    check(simd::Native{});
  }
  SCOPED_TRACE("portable");
  check(simd::Portable{});
}

}  // namespace tv::simd_paths
