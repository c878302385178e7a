#include "host/host_error_object.h"

#include "host/processed_string_value.h"

namespace tv::host {

HostStatus writeErrorObject(HostValueReader& host, napi_value error,
                            const masking::MaskingContext& context, serialize::MetadataWriter& out,
                            bool isMetadata) {
  // Read in this order (getters may observe it); closing the object puts them in key order:
  // message, name, stack.
  constexpr const char* kReadOrder[] = {"name", "message", "stack"};
  const serialize::MetadataWriter::OpenObject object = out.openObject(isMetadata);
  for (const char* name : kReadOrder) {
    auto value = host.namedProperty(error, name);
    if (!value) continue;
    auto text = host.stringValue(*value);
    if (!text) {
      if (text.error().status == napi_string_expected) continue;
      return fail(text.error());
    }
    out.beginMember(object, name);
    putProcessedString(*text, context, stringScratch(), out.sink());
  }
  // Three different names: closing cannot find one twice.
  out.closeObject(object, 0);
  return {};
}

}  // namespace tv::host
