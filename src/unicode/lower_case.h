#pragma once
// The full Unicode lower-case mapping: SpecialCasing's unconditional mappings (U+0130 becomes
// "i" + U+0307) and the Final_Sigma context for U+03A3; the length of the text may change.

#include <string>
#include <string_view>

namespace tv::unicode {

// Lower-cases valid UTF-8 text. Invalid sequences are copied unchanged.
std::string toLowerFull(std::string_view text);

// Hot-path form for keys: returns `text` itself when it is already lower case (ASCII text with
// no 'A'-'Z' needs no work and no allocation); otherwise writes the mapping into `scratch` and
// returns a view of it.
std::string_view toLowerFull(std::string_view text, std::string& scratch);

}  // namespace tv::unicode
