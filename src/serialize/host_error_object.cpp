/*
 * Turns a host error into a JSON object of its name, message and stack, passing each text through
 * the masking context's processing first.
 */
#include "serialize/host_error_object.h"

#include <optional>

#include "serialize/processed_string_value.h"

namespace tv::serialize {

HostResult<json::JsonValue> convertErrorObject(HostValueReader& host, napi_value error,
                                               const masking::MaskingContext& context) {
  // Read in this order (getters may observe it); written in key order: message, name, stack.
  constexpr const char* kReadOrder[] = {"name", "message", "stack"};
  // Indexes into kReadOrder and fields alike: 1, 0, 2 gives message, name, stack.
  constexpr int kWriteOrder[] = {1, 0, 2};
  std::optional<json::JsonValue> fields[3];
  for (int i = 0; i < 3; ++i) {
    auto value = host.namedProperty(error, kReadOrder[i]);
    if (!value) continue;
    auto text = host.stringValue(*value);
    if (!text) {
      // A field that is not a string is left out; another failure ends the whole conversion.
      if (text.error().status == napi_string_expected) continue;
      return fail(text.error());
    }
    fields[i] = processedStringValue(*text, context, stringScratch());
  }
  json::JsonObject object;
  for (int i : kWriteOrder) {
    if (fields[i]) object.appendInOrder(kReadOrder[i], std::move(*fields[i]));
  }
  return json::JsonValue::object(std::move(object));
}

}  // namespace tv::serialize
