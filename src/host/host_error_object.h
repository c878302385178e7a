#pragma once
// An error object becomes an object of at most its "message", "name" and "stack" strings.

#include <node_api.h>

#include "host/host_value_reader.h"
#include "masking/masking_context.h"
#include "serialize/metadata_writer.h"

namespace tv::host {

// The three properties are read with inherited ones counted; one that cannot be read or is not
// a string is left out. Only a failure to read the text of a string fails the conversion.
// `isMetadata`: the error is the metadata value itself.
HostStatus writeErrorObject(HostValueReader& host, napi_value error,
                            const masking::MaskingContext& context, serialize::MetadataWriter& out,
                            bool isMetadata);

}  // namespace tv::host
