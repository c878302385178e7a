#pragma once
// Writes the host value given as fastSerialize metadata as JSON text while it walks it, applying
// on the way the depth limit, the item and member limits, the markers for circular and
// unsupported values, the form of error objects and the treatment of every member by the class
// of its key.

#include <node_api.h>

#include <cstdint>

#include "host/host_path_set.h"
#include "host/host_value_reader.h"
#include "masking/masking_context.h"
#include "serialize/metadata_writer.h"

namespace tv::host {

// A failure leaves any host exception pending (a throwing getter or proxy trap), so the host
// raises it to the caller, and leaves `out` with no metadata (nothing partial). The walk keeps
// its own work stack, so nesting depth costs heap, not native stack. Key classes are
// remembered per thread, so what `context` refers to must live as long as the thread (the
// configuration in force does).
HostStatus convertHostValue(napi_env env, napi_value value, uint32_t depth, HostPathSet& path,
                            const masking::MaskingContext& context, serialize::MetadataWriter& out);

}  // namespace tv::host
