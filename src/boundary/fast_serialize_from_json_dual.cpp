/*
 * Turns one entry with JSON text metadata into two texts, masked and raw, through a single
 * serializer call. Both come from the same arguments and configuration, and they return to the
 * host together as one result.
 */
#include "boundary/arguments.h"
#include "boundary/callbacks.h"
#include "boundary/results.h"
#include "config/config_in_force.h"
#include "json_metadata/serialize_from_json.h"
#include "masking/masking_context.h"

namespace tv::boundary {

napi_value fast_serialize_from_json_dual(napi_env env, napi_callback_info info) {
  EntryTextRooms rooms;
  auto arguments = readJsonEntryArguments(env, info, rooms);
  if (!arguments) return settleCall(env, arguments.error());
  const EntryArguments& entry = arguments->entry;
  const auto context = masking::MaskingContext::masked(config::currentConfig());
  const json_metadata::DualTexts texts = json_metadata::serializeFromJsonDual(
      entry.level, entry.message, entry.timestamp, entry.service, arguments->metadataText, context);
  return settleCall(env, returnDualTexts(env, texts.masked, texts.raw()));
}

}  // namespace tv::boundary
