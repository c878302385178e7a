/*
 * Runs the Node-API calls that are kept out of line: each starts from a null result, lets the host
 * fill it and passes status and result to a shared helper, which turns a status other than napi_ok
 * into a failure naming the step. Results that are handles also raise the reader's handle count.
 */
#include "host/host_value_reader.h"

namespace tv::host {

HostResult<napi_value> HostValueReader::namedProperty(napi_value object, const char* name) {
  napi_value value = nullptr;
  return counted(napi_get_named_property(env_, object, name, &value), value,
                 "napi_get_named_property");
}

HostResult<napi_value> HostValueReader::global() {
  napi_value result = nullptr;
  return counted(napi_get_global(env_, &result), result, "napi_get_global");
}

HostResult<napi_value> HostValueReader::construct(napi_value constructor) {
  napi_value result = nullptr;
  return counted(napi_new_instance(env_, constructor, 0, nullptr, &result), result,
                 "napi_new_instance");
}

HostResult<napi_value> HostValueReader::call(napi_value receiver, napi_value function,
                                             napi_value argument) {
  napi_value result = nullptr;
  return counted(napi_call_function(env_, receiver, function, 1, &argument, &result), result,
                 "napi_call_function");
}

// The initial count of 1 makes the reference strong, so it keeps the value alive beyond the
// current handle scope. A reference is no handle, so it stays uncounted.
HostResult<napi_ref> HostValueReader::createReference(napi_value value) {
  napi_ref reference = nullptr;
  return checked(napi_create_reference(env_, value, 1, &reference), reference,
                 "napi_create_reference");
}

HostResult<napi_value> HostValueReader::referenceValue(napi_ref reference) {
  napi_value value = nullptr;
  return counted(napi_get_reference_value(env_, reference, &value), value,
                 "napi_get_reference_value");
}

}  // namespace tv::host
