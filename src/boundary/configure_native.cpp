/*
 * Reads a single text argument, hands it to the configuration and returns the boolean answer. An
 * argument that is not a string fails the call before the configuration is reached.
 */
#include "boundary/arguments.h"
#include "boundary/callbacks.h"
#include "boundary/results.h"
#include "config/config_in_force.h"

namespace tv::boundary {

napi_value configure_native(napi_env env, napi_callback_info info) {
  auto slots = readCallArguments(env, info, 1);
  if (!slots) return settleCall(env, slots.error());
  auto text = readTextArgument(env, (*slots)[0]);
  if (!text) return settleCall(env, text.error());
  return settleCall(env, returnBoolean(env, config::configureNative(*text)));
}

}  // namespace tv::boundary
