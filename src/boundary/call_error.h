#pragma once
// The failure record of every fallible boundary step. Only throwCallError turns it into a
// host exception.

#include <node_api.h>

#include <string>

#include "base/result.h"
#include "boundary/status_code.h"

namespace tv::boundary {

struct CallError {
  StatusCode status = StatusCode::GenericFailure;
  std::string message;
  // Set only when a host exception was caught while describing a rejected argument; the
  // reference keeps it alive until throwCallError rethrows or releases it.
  napi_ref hostException = nullptr;
};

template <typename T>
using CallResult = Result<T, CallError>;
using CallStatus = Result<void, CallError>;

inline Failure<CallError> callFailure(napi_status status, std::string message = {}) {
  return fail(CallError{statusCodeOf(status), std::move(message), nullptr});
}

}  // namespace tv::boundary
