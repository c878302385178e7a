#pragma once
// The compact JSON text form of every text the add-on returns.

#include <string>

#include "json/json_value.h"

namespace tv::json {

// Appends the compact text of `value` to `out`. Never recurses per nesting level.
void writeJsonText(const JsonValue& value, std::string& out);

// Appends `text` as a JSON string literal (quotes and escapes included).
void writeJsonString(std::string_view text, std::string& out);

// Appends a double in the writer's floating form ("42.0", "1e+16", "0.0", "null" if not finite).
void writeJsonDouble(double value, std::string& out);

}  // namespace tv::json
