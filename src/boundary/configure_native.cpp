#include "boundary/arguments.h"
#include "boundary/callbacks.h"
#include "boundary/results.h"

namespace tv::boundary {

napi_value configure_native(napi_env env, napi_callback_info info) {
  auto slots = readCallArguments(env, info, 1);
  if (!slots) return settleCall(env, slots.error());
  auto text = readTextArgument(env, (*slots)[0]);
  if (!text) return settleCall(env, text.error());
  // Installing a configuration is not in place yet.
  return settleCall(
      env, CallError{StatusCode::GenericFailure, "configureNative is not available yet", nullptr});
}

}  // namespace tv::boundary
