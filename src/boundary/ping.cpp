#include "boundary/callbacks.h"
#include "boundary/results.h"

namespace tv::boundary {

// Reads no arguments at all: extra arguments and the receiver are never looked at.
napi_value ping(napi_env env, napi_callback_info /*info*/) {
  return settleCall(env, returnText(env, "pong"));
}

}  // namespace tv::boundary
