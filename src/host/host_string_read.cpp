#include "host/host_string_read.h"

#include <algorithm>

namespace tv::host {

void InlineHostStringBuffer::enlarge(size_t minimumSize) {
  heap_.reset(new char[minimumSize]);  // uninitialized, as it is written before it is read
  useRoom(heap_.get(), minimumSize);
}

namespace detail {

Result<std::string_view, napi_status> finishCutHostString(napi_env env, napi_value value,
                                                          HostStringBuffer& buffer,
                                                          size_t written) {
  size_t length = 0;
  napi_status status = napi_get_value_string_utf8(env, value, nullptr, 0, &length);
  if (status != napi_ok) return fail(status);
  if (length == written) return std::string_view(buffer.data(), written);
  // Room to spare, so that the next text of about this length fits the first call.
  buffer.enlarge(std::max(2 * buffer.size(), length + kMaxCharBytes + 1));
  status = napi_get_value_string_utf8(env, value, buffer.data(), buffer.size(), &written);
  if (status != napi_ok) return fail(status);
  return std::string_view(buffer.data(), written);
}

}  // namespace detail

}  // namespace tv::host
