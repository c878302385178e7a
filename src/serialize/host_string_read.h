#pragma once
// The one way a host string is read: one Node-API call into a buffer the caller reuses, and
// two more only when the text may not have fit.

#include <node_api.h>

#include <cstddef>
#include <string_view>

#include "base/result.h"

namespace tv::serialize {

// Room that host strings are read into. All `size()` bytes at `data()` may be written; a read
// that needs more calls `enlarge`, which must leave at least that many bytes of room and need
// not keep the bytes it held. Whether a large buffer is kept afterwards is for its owner.
class HostStringBuffer {
 public:
  char* data() const { return data_; }
  size_t size() const { return size_; }
  virtual void enlarge(size_t minimumSize) = 0;

 protected:
  HostStringBuffer() = default;
  HostStringBuffer(const HostStringBuffer&) = delete;
  HostStringBuffer& operator=(const HostStringBuffer&) = delete;
  ~HostStringBuffer() = default;
  void useRoom(char* data, size_t size) {
    data_ = data;
    size_ = size;
  }

 private:
  char* data_ = nullptr;
  size_t size_ = 0;
};

// Exactly the bytes the host reports as written: embedded NUL characters are kept, no
// terminator is searched for, there is no length limit and the UTF-8 is taken as it is. The
// text is a view into `buffer`, valid until its next read. Fails with the status of whichever
// host call failed (napi_string_expected for a non-string).
Result<std::string_view, napi_status> readHostStringInto(napi_env env, napi_value value,
                                                         HostStringBuffer& buffer);

}  // namespace tv::serialize
