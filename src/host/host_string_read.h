#pragma once
// A host string read as UTF-8: one Node-API call into a buffer the caller reuses, and two more
// only when the text may not have fit. The boundary's metadata text reader
// (boundary/host_string.h) also reads through the UTF-16 form when that is the faster way.

#include <node_api.h>

#include <cstddef>
#include <memory>
#include <string_view>

#include "base/result.h"

namespace tv::host {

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

// The smallest room a read starts with.
inline constexpr size_t kMinimumHostStringRoom = 256;

// Room inside the object, so that reading the short texts of a call or a walk allocates
// nothing; a longer text moves the room to the heap for the rest of the object's life.
class InlineHostStringBuffer final : public HostStringBuffer {
 public:
  InlineHostStringBuffer() { useRoom(inline_, kMinimumHostStringRoom); }
  void enlarge(size_t minimumSize) override;

 private:
  char inline_[kMinimumHostStringRoom];
  std::unique_ptr<char[]> heap_;
};

namespace detail {

// The host writes whole characters only, at most 4 bytes each, and keeps one byte of the room
// for its terminator.
inline constexpr size_t kMaxCharBytes = 4;

// The reads after a first one of `written` bytes that may have been cut off.
Result<std::string_view, napi_status> finishCutHostString(napi_env env, napi_value value,
                                                          HostStringBuffer& buffer, size_t written);

}  // namespace detail

// Exactly the bytes the host reports as written: embedded NUL characters are kept, no
// terminator is searched for, there is no length limit and the UTF-8 is taken as it is (the
// host writes lone surrogates as U+FFFD, so a complete read is valid UTF-8). The text is a view
// into `buffer`, valid until its next read. Fails with the status of whichever host call failed
// (napi_string_expected for a non-string). Inline: most texts need only the first call.
inline Result<std::string_view, napi_status> readHostStringInto(napi_env env, napi_value value,
                                                                HostStringBuffer& buffer) {
  if (buffer.size() < kMinimumHostStringRoom) buffer.enlarge(kMinimumHostStringRoom);
  size_t written = 0;
  napi_status status =
      napi_get_value_string_utf8(env, value, buffer.data(), buffer.size(), &written);
  if (status != napi_ok) return fail(status);
  // Room for one more character and the terminator was left: nothing was cut off.
  if (written + detail::kMaxCharBytes + 1 <= buffer.size()) {
    return std::string_view(buffer.data(), written);
  }
  return detail::finishCutHostString(env, value, buffer, written);
}

}  // namespace tv::host
