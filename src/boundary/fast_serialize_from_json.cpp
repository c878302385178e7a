/*
 * Serializes an entry whose metadata arrives as JSON text, so no host object is walked. Arguments
 * are views into the stack rooms and the thread's buffer, which must stay untouched until
 * serializing ends.
 */
#include "boundary/arguments.h"
#include "boundary/callbacks.h"
#include "boundary/results.h"
#include "config/config_in_force.h"
#include "json_metadata/serialize_from_json.h"
#include "masking/masking_context.h"

namespace tv::boundary {

napi_value fast_serialize_from_json(napi_env env, napi_callback_info info) {
  EntryTextRooms rooms;
  auto arguments = readJsonEntryArguments(env, info, rooms);
  if (!arguments) return settleCall(env, arguments.error());
  const EntryArguments& entry = arguments->entry;
  const auto context = masking::MaskingContext::masked(config::currentConfig());
  const std::string_view text = json_metadata::serializeFromJson(
      entry.level, entry.message, entry.timestamp, entry.service, arguments->metadataText, context);
  // `text` owns no storage, so it becomes a host string at once.
  return settleCall(env, returnText(env, text));
}

}  // namespace tv::boundary
