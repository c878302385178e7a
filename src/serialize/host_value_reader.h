#pragma once
// The Node-API operations of host value conversion, one call each. A string is read with one
// call into a buffer that the whole walk reuses (a second and third only when it fills the
// buffer), and every call that creates a handle is counted so the walk knows when a handle
// scope is worth closing.

#include <node_api.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "base/result.h"
#include "serialize/host_string_read.h"

namespace tv::serialize {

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
  explicit HostValueReader(napi_env env);
  HostValueReader(const HostValueReader&) = delete;
  HostValueReader& operator=(const HostValueReader&) = delete;

  napi_env env() const { return env_; }
  // Handles created through this reader so far; never decreases.
  size_t handlesCreated() const { return handlesCreated_; }

  HostResult<napi_valuetype> typeOf(napi_value value);
  HostResult<bool> boolValue(napi_value value);
  HostResult<double> numberValue(napi_value value);
  // The UTF-8 bytes of a host string, valid until the next string read. A non-string fails
  // with napi_string_expected, bytes that are not valid UTF-8 with napi_generic_failure.
  HostResult<std::string_view> stringValue(napi_value value);

  HostResult<bool> isError(napi_value value);
  HostResult<bool> isArray(napi_value value);
  HostResult<uint32_t> arrayLength(napi_value array);
  HostResult<bool> strictEquals(napi_value a, napi_value b);

  HostResult<napi_value> element(napi_value array, uint32_t index);
  HostResult<napi_value> property(napi_value object, napi_value key);
  HostResult<napi_value> namedProperty(napi_value object, const char* name);
  HostResult<napi_value> propertyNames(napi_value object);

  HostResult<napi_value> global();
  HostResult<napi_value> construct(napi_value constructor);
  HostResult<napi_value> call(napi_value receiver, napi_value function, napi_value argument);
  HostResult<napi_ref> createReference(napi_value value);
  HostResult<napi_value> referenceValue(napi_ref reference);

 private:
  // `handle` is read after the call that fills it has returned.
  HostResult<napi_value> counted(napi_status status, const napi_value& handle,
                                 std::string_view step);

  // Most strings fit the inline bytes; a longer one moves the buffer to the heap for the rest
  // of the reader's life.
  class StringBuffer final : public HostStringBuffer {
   public:
    StringBuffer() { useRoom(inline_, kInlineSize); }
    void enlarge(size_t minimumSize) override;

   private:
    static constexpr size_t kInlineSize = 256;
    char inline_[kInlineSize];
    std::unique_ptr<char[]> heap_;
  };

  napi_env env_;
  size_t handlesCreated_ = 0;
  StringBuffer stringBuffer_;
};

}  // namespace tv::serialize
