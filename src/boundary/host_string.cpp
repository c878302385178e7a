#include "boundary/host_string.h"

namespace tv::boundary {

Result<std::string, napi_status> readHostString(napi_env env, napi_value value) {
  size_t length = 0;
  napi_status status = napi_get_value_string_utf8(env, value, nullptr, 0, &length);
  if (status != napi_ok) return fail(status);

  // One byte more for the terminator the host writes; it is cut off again below.
  std::string text(length + 1, '\0');
  size_t written = 0;
  status = napi_get_value_string_utf8(env, value, text.data(), text.size(), &written);
  if (status != napi_ok) return fail(status);
  text.resize(written);
  return text;
}

}  // namespace tv::boundary
