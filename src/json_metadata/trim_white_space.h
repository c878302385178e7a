#pragma once
// Trimming of metadata text by the Unicode White_Space property (wider than the JSON
// whitespace set: it includes U+0085, U+00A0, U+1680, U+2000..U+200A, U+2028, U+2029, U+202F,
// U+205F and U+3000).

#include <string_view>

namespace tv::json_metadata {

// The text without its leading and trailing White_Space characters; a view into `text`.
// Bytes that are not valid UTF-8 are not white space and stop the trimming.
std::string_view trimWhiteSpace(std::string_view text);

}  // namespace tv::json_metadata
