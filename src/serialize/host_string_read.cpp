#include "serialize/host_string_read.h"

#include <algorithm>

namespace tv::serialize {

namespace {

constexpr size_t kMinimumRoom = 256;
// The host writes whole characters only, at most 4 bytes each, and keeps one byte of the
// room for its terminator.
constexpr size_t kMaxCharBytes = 4;

}  // namespace

Result<std::string_view, napi_status> readHostStringInto(napi_env env, napi_value value,
                                                         HostStringBuffer& buffer) {
  if (buffer.size() < kMinimumRoom) buffer.enlarge(kMinimumRoom);
  size_t written = 0;
  napi_status status =
      napi_get_value_string_utf8(env, value, buffer.data(), buffer.size(), &written);
  if (status != napi_ok) return fail(status);
  // Room for one more character and the terminator was left: nothing was cut off.
  if (written + kMaxCharBytes + 1 <= buffer.size()) return std::string_view(buffer.data(), written);

  size_t length = 0;
  status = napi_get_value_string_utf8(env, value, nullptr, 0, &length);
  if (status != napi_ok) return fail(status);
  if (length == written) return std::string_view(buffer.data(), written);
  // Room to spare, so that the next text of about this length fits the first call.
  buffer.enlarge(std::max(2 * buffer.size(), length + kMaxCharBytes + 1));
  status = napi_get_value_string_utf8(env, value, buffer.data(), buffer.size(), &written);
  if (status != napi_ok) return fail(status);
  return std::string_view(buffer.data(), written);
}

}  // namespace tv::serialize
