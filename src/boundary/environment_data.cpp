/*
 * Keeps one record per host environment in Node-API's instance data, built on the first request
 * and returned as the same pointer afterwards. The host owns the record once it is registered and
 * frees it through the finalizer, so callers must not delete it.
 */
#include "boundary/environment_data.h"

#include <memory>
#include <string_view>

namespace tv::boundary {

namespace {

// The outer parentheses make this an expression, so running the script yields the function; a bare
// declaration would yield no value.
constexpr std::string_view kDualResultFactorySource =
    "(function dualResult(masked, raw) { return { masked, raw }; })";

void releaseEnvironmentData(napi_env env, void* data, void*) {
  auto* environment = static_cast<EnvironmentData*>(data);
  if (environment->dualResultFactory != nullptr) {
    napi_delete_reference(env, environment->dualResultFactory);
  }
  delete environment;
}

CallResult<napi_ref> makeDualResultFactory(napi_env env) {
  napi_value source = nullptr;
  napi_value factory = nullptr;
  napi_ref reference = nullptr;
  napi_status status = napi_create_string_latin1(env, kDualResultFactorySource.data(),
                                                 kDualResultFactorySource.size(), &source);
  if (status == napi_ok) status = napi_run_script(env, source, &factory);
  // A count of 1 makes the reference strong, so the function survives after this call's handles
  // are gone.
  if (status == napi_ok) status = napi_create_reference(env, factory, 1, &reference);
  if (status != napi_ok) return callFailure(status, "Cannot create the dual result factory");
  return reference;
}

}  // namespace

CallResult<EnvironmentData*> environmentData(napi_env env) {
  void* data = nullptr;
  napi_status status = napi_get_instance_data(env, &data);
  if (status != napi_ok) return callFailure(status);
  if (data != nullptr) return static_cast<EnvironmentData*>(data);

  auto factory = makeDualResultFactory(env);
  if (!factory) return fail(factory.error());
  auto environment = std::make_unique<EnvironmentData>();
  environment->dualResultFactory = *factory;
  status = napi_set_instance_data(env, environment.get(), releaseEnvironmentData, nullptr);
  // Without registration no finalizer will run: the unique_ptr frees the record, but the host
  // reference must be deleted by hand.
  if (status != napi_ok) {
    napi_delete_reference(env, *factory);
    return callFailure(status);
  }
  return environment.release();
}

}  // namespace tv::boundary
