#pragma once
// Converts the host value given as fastSerialize metadata into a JSON tree, applying on the way
// the depth limit, the item and member limits, the markers for circular and unsupported
// values, the form of error objects and the treatment of every member by the class of its key.

#include <node_api.h>

#include <cstdint>

#include "json/json_value.h"
#include "masking/masking_context.h"
#include "serialize/host_path_set.h"
#include "serialize/host_value_reader.h"

namespace tv::serialize {

// A failure leaves any host exception pending (a throwing getter or proxy trap), so the host
// raises it to the caller; nothing partial is returned. The walk keeps its own work stack, so
// nesting depth costs heap, not native stack. Key classes are remembered per thread, so what
// `context` refers to must live as long as the thread (the configuration in force does).
HostResult<json::JsonValue> convertHostValue(napi_env env, napi_value value, uint32_t depth,
                                             HostPathSet& path,
                                             const masking::MaskingContext& context);

}  // namespace tv::serialize
