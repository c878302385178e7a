#include "boundary/arguments.h"
#include "boundary/callbacks.h"
#include "boundary/results.h"

namespace tv::boundary {

napi_value fast_serialize_from_json_dual(napi_env env, napi_callback_info info) {
  auto arguments = readJsonEntryArguments(env, info);
  if (!arguments) return settleCall(env, arguments.error());
  // The dual rendering is not in place yet; its two texts go out through returnDualTexts.
  return settleCall(env, CallError{StatusCode::GenericFailure,
                                   "fastSerializeFromJsonDual is not available yet", nullptr});
}

}  // namespace tv::boundary
