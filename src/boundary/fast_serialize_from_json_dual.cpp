#include <utility>

#include "boundary/arguments.h"
#include "boundary/callbacks.h"
#include "boundary/results.h"
#include "json_metadata/serialize_from_json.h"

namespace tv::boundary {

napi_value fast_serialize_from_json_dual(napi_env env, napi_callback_info info) {
  auto arguments = readJsonEntryArguments(env, info);
  if (!arguments) return settleCall(env, arguments.error());
  EntryArguments& entry = arguments->entry;
  const json_metadata::DualTexts texts = json_metadata::serializeFromJsonDual(
      std::move(entry.level), std::move(entry.message), entry.timestamp, std::move(entry.service),
      arguments->metadataText);
  return settleCall(env, returnDualTexts(env, texts.masked, texts.raw()));
}

}  // namespace tv::boundary
