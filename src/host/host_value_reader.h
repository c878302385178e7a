#pragma once
// The Node-API operations of host value conversion, one call each. A string is read with one
// call into a buffer that the whole walk reuses (a second and third only when it fills the
// buffer), and every call that creates a handle is counted so the walk knows when a handle
// scope is worth closing. The reads a walk makes for every member are inline: they are little
// more than their host call.

#include <node_api.h>

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "base/result.h"
#include "host/host_string_read.h"

namespace tv::host {

// Why a conversion stopped: the Node-API status and the step that failed.
struct HostFailure {
  napi_status status;
  std::string_view step;
};

template <typename T>
using HostResult = Result<T, HostFailure>;
using HostStatus = Result<void, HostFailure>;

inline Failure<HostFailure> hostFailure(napi_status status, std::string_view step) {
  return fail(HostFailure{status, step});
}

class HostValueReader {
 public:
  explicit HostValueReader(napi_env env) : env_(env) {}
  HostValueReader(const HostValueReader&) = delete;
  HostValueReader& operator=(const HostValueReader&) = delete;

  napi_env env() const { return env_; }
  // Handles created through this reader so far; never decreases.
  size_t handlesCreated() const { return handlesCreated_; }

  HostResult<napi_valuetype> typeOf(napi_value value) {
    return query<napi_valuetype>(napi_typeof, "napi_typeof", value);
  }
  HostResult<bool> boolValue(napi_value value) {
    return query<bool>(napi_get_value_bool, "napi_get_value_bool", value);
  }
  HostResult<double> numberValue(napi_value value) {
    return query<double>(napi_get_value_double, "napi_get_value_double", value);
  }
  // The UTF-8 bytes of a host string, valid until the next string read; a non-string fails
  // with napi_string_expected. They are not validated again: the host writes lone surrogates
  // as U+FFFD, and a read that may have been cut off is repeated whole.
  HostResult<std::string_view> stringValue(napi_value value) {
    auto read = readHostStringInto(env_, value, stringBuffer_);
    if (!read) return hostFailure(read.error(), "napi_get_value_string_utf8");
    return *read;
  }

  HostResult<bool> isError(napi_value value) {
    return query<bool>(napi_is_error, "napi_is_error", value);
  }
  HostResult<bool> isArray(napi_value value) {
    return query<bool>(napi_is_array, "napi_is_array", value);
  }
  HostResult<uint32_t> arrayLength(napi_value array) {
    return query<uint32_t>(napi_get_array_length, "napi_get_array_length", array);
  }
  HostResult<bool> strictEquals(napi_value a, napi_value b) {
    return query<bool>(napi_strict_equals, "napi_strict_equals", a, b);
  }

  HostResult<napi_value> element(napi_value array, uint32_t index) {
    return handle(napi_get_element, "napi_get_element", array, index);
  }
  HostResult<napi_value> property(napi_value object, napi_value key) {
    return handle(napi_get_property, "napi_get_property", object, key);
  }
  HostResult<napi_value> propertyNames(napi_value object) {
    return handle(napi_get_property_names, "napi_get_property_names", object);
  }

  // Met once per walk at most.
  HostResult<napi_value> namedProperty(napi_value object, const char* name);
  HostResult<napi_value> global();
  HostResult<napi_value> construct(napi_value constructor);
  HostResult<napi_value> call(napi_value receiver, napi_value function, napi_value argument);
  HostResult<napi_ref> createReference(napi_value value);
  HostResult<napi_value> referenceValue(napi_ref reference);

 private:
  // Called as checked(napi_call(..., &result), result, step): `result` is bound by reference,
  // so it is read after the call has filled it.
  template <typename T>
  static HostResult<T> checked(napi_status status, const T& result, std::string_view step) {
    if (status != napi_ok) return hostFailure(status, step);
    return result;
  }

  // `handle` is read after the call that fills it has returned.
  HostResult<napi_value> counted(napi_status status, const napi_value& handle,
                                 std::string_view step) {
    if (status != napi_ok) return hostFailure(status, step);
    ++handlesCreated_;
    return handle;
  }

  // A Node-API call `call(env, arguments..., &result)` that reads a value, or that makes a
  // handle (counted).
  template <typename T, typename Call, typename... Arguments>
  HostResult<T> query(Call call, std::string_view step, Arguments... arguments) {
    T result{};
    return checked(call(env_, arguments..., &result), result, step);
  }
  template <typename Call, typename... Arguments>
  HostResult<napi_value> handle(Call call, std::string_view step, Arguments... arguments) {
    napi_value result = nullptr;
    return counted(call(env_, arguments..., &result), result, step);
  }

  napi_env env_;
  size_t handlesCreated_ = 0;
  InlineHostStringBuffer stringBuffer_;
};

}  // namespace tv::host
