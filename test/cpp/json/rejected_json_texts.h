#pragma once
// Texts shared by the tests of everything that reads JSON text.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tv::json::test_texts {

// `levels` copies of `open`, then `inner`, then as many of `close`.
inline std::string nested(size_t levels, std::string_view open, std::string_view close,
                          std::string_view inner = "") {
  std::string text;
  for (size_t i = 0; i < levels; ++i) text += open;
  text += inner;
  for (size_t i = 0; i < levels; ++i) text += close;
  return text;
}

// Texts a strict reader must reject, one fault each.
inline std::vector<std::string> rejectedTexts() {
  return {
      "",
      " \t\r\n",
      "\xEF\xBB\xBF{}",  // byte order mark
      "NULL",
      "True",
      "nul",
      "truex",
      "[1,]",
      "{\"a\":1,}",
      "[,1]",
      "[1 2]",
      "{\"a\" 1}",
      "{\"a\":}",
      "{1:2}",
      "{\"a\":1 \"b\":2}",
      "[1] // comment",
      "/* comment */ 1",
      "{'a':1}",
      "'a'",
      "1 2",
      "{} {}",
      "[",
      "]",
      "[[]",
      "{\"a\":[}",
      "\v1",  // vertical tab and form feed are not JSON whitespace
      "\f1",
      "1\xC2\xA0",  // no-break space after the value
      "01",
      "-01",
      "1.",
      ".5",
      "+1",
      "-",
      "1e",
      "1e+",
      "1.e5",
      "0x10",
      "Infinity",
      "NaN",
      "1e400",
      "-1e400",
      "1.8e308",
      "1" + std::string(400, '0'),  // an integer literal beyond the double range
      "\"abc",
      "\"a\tb\"",  // raw control characters
      "\"\x01\"",
      "\"\\x\"",
      "\"\\u12\"",
      "\"\\u12g4\"",
      "\"\\U0041\"",
      "\"\\ud800x\"",  // lone leading surrogate
      "\"\\ud800\"",
      "\"\\udc00\"",               // lone trailing surrogate
      "\"\\ud800\\u0041\"",        // leading half followed by a non-surrogate escape
      "\"\\ud800\\ud800\"",        // two leading halves
      "\"\\ud800\\n\"",            // leading half followed by another escape
      "\"\xC3\"",                  // truncated UTF-8
      "\"\xFF\"",                  // byte that never occurs in UTF-8
      "\"\xED\xA0\x80\"",          // surrogate encoded directly
      "\"\xC0\xAF\"",              // overlong form
      std::string("\"a\0b\"", 5),  // raw NUL
  };
}

}  // namespace tv::json::test_texts
