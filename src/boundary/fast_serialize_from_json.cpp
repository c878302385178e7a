#include "boundary/arguments.h"
#include "boundary/callbacks.h"
#include "boundary/results.h"

namespace tv::boundary {

napi_value fast_serialize_from_json(napi_env env, napi_callback_info info) {
  auto arguments = readJsonEntryArguments(env, info);
  if (!arguments) return settleCall(env, arguments.error());
  // Serializing JSON metadata is not in place yet.
  return settleCall(env, CallError{StatusCode::GenericFailure,
                                   "fastSerializeFromJson is not available yet", nullptr});
}

}  // namespace tv::boundary
