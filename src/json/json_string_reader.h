#pragma once
// Reads the body of one JSON string literal: RFC 8259 escapes, no raw control characters,
// surrogate escapes only as complete pairs, and valid UTF-8 for every byte of 0x80 and above.

#include <string>
#include <string_view>

namespace tv::json {

// `cur` is just past the opening quote. On success `cur` is past the closing quote and `out`
// holds the decoded text: a view into the input when the literal has no escapes, else a view
// of the bytes appended to `scratch` (what it held before is kept, so several literals can be
// decoded into one buffer). On failure `cur` is at the offending byte and `scratch` may have
// grown.
bool readJsonString(const char*& cur, const char* end, std::string& scratch, std::string_view& out);

}  // namespace tv::json
