#include <utility>

#include "boundary/arguments.h"
#include "boundary/callbacks.h"
#include "boundary/results.h"
#include "config/config_in_force.h"
#include "json/json_value.h"
#include "masking/masking_context.h"
#include "serialize/host_value_conversion.h"
#include "serialize/log_entry.h"

namespace tv::boundary {

namespace {

// A failing napi_typeof counts as "something else", so the value goes on to conversion.
bool isUndefinedOrNull(napi_env env, napi_value value) {
  napi_valuetype type = napi_undefined;
  if (napi_typeof(env, value, &type) != napi_ok) return false;
  return type == napi_undefined || type == napi_null;
}

json::JsonValue metadataTree(napi_env env, napi_value metadata) {
  if (isUndefinedOrNull(env, metadata)) return json::JsonValue::null();
  const auto context = masking::MaskingContext::masked(config::currentConfig());
  serialize::HostPathSet path;
  auto converted = serialize::convertHostValue(env, metadata, 0, path, context);
  // Unreadable metadata is logged as no metadata; a host exception stays pending.
  return converted ? std::move(*converted) : json::JsonValue::null();
}

}  // namespace

napi_value fast_serialize(napi_env env, napi_callback_info info) {
  auto arguments = readEntryArguments(env, info);
  if (!arguments) return settleCall(env, arguments.error());
  EntryArguments& entry = *arguments;
  json::JsonValue metadata = metadataTree(env, entry.metadata);
  std::string text =
      serialize::serializeLogEntry(std::move(entry.level), std::move(entry.message),
                                   entry.timestamp, std::move(entry.service), std::move(metadata));
  return settleCall(env, returnText(env, text));
}

}  // namespace tv::boundary
