#pragma once
// What the add-on keeps per host environment (the main thread and each worker that loads it):
// made on first use, released by the host when the environment ends.

#include <node_api.h>

#include "boundary/call_error.h"

namespace tv::boundary {

struct EnvironmentData {
  // A host function (masked, raw) => ({ masked, raw }): a literal of a fixed shape, which the
  // host builds at a fraction of the cost of adding two named properties to an empty object.
  napi_ref dualResultFactory = nullptr;
};

// This environment's data, made and registered with the host on the first call.
CallResult<EnvironmentData*> environmentData(napi_env env);

}  // namespace tv::boundary
