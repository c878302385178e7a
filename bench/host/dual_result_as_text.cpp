// The benchmark's build of the add-on (tambervelle_native_dual_text): the dual call makes both
// texts as it does in the product but hands back the masked one in place of the object, so
// the call's own work can be told apart from the host's object.

#include "boundary/dual_result_object.h"

namespace tv::boundary {

CallResult<napi_value> makeDualResultObject(napi_env, napi_value masked, napi_value) {
  return masked;
}

}  // namespace tv::boundary
