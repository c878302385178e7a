#include <utility>

#include "boundary/arguments.h"
#include "boundary/callbacks.h"
#include "boundary/results.h"
#include "json_metadata/serialize_from_json.h"

namespace tv::boundary {

napi_value fast_serialize_from_json(napi_env env, napi_callback_info info) {
  auto arguments = readJsonEntryArguments(env, info);
  if (!arguments) return settleCall(env, arguments.error());
  EntryArguments& entry = arguments->entry;
  const std::string text = json_metadata::serializeFromJson(
      std::move(entry.level), std::move(entry.message), entry.timestamp, std::move(entry.service),
      arguments->metadataText);
  return settleCall(env, returnText(env, text));
}

}  // namespace tv::boundary
