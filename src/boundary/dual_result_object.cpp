/*
 * Builds the dual result by calling this environment's factory function with both texts. The
 * factory names them by position, so masked must come first in the array. Each host call runs only
 * if the one before it succeeded, so the status reported is that of the first failure.
 */
#include "boundary/dual_result_object.h"

#include "boundary/environment_data.h"

namespace tv::boundary {

CallResult<napi_value> makeDualResultObject(napi_env env, napi_value masked, napi_value raw) {
  auto environment = environmentData(env);
  if (!environment) return fail(environment.error());
  napi_value texts[2] = {masked, raw};
  napi_value factory = nullptr;
  napi_value receiver = nullptr;
  napi_value object = nullptr;
  napi_status status = napi_get_reference_value(env, (*environment)->dualResultFactory, &factory);
  if (status == napi_ok) status = napi_get_undefined(env, &receiver);
  if (status == napi_ok) status = napi_call_function(env, receiver, factory, 2, texts, &object);
  if (status != napi_ok) return callFailure(status, "Cannot create the dual result object");
  return object;
}

}  // namespace tv::boundary
