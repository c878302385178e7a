#include "boundary/results.h"

#include <string>

#include "base/kept_room.h"
#include "boundary/dual_result_object.h"
#include "boundary/throw_call_error.h"
#include "unicode/utf8.h"

namespace tv::boundary {

namespace {

constexpr KeptRoom kKeptLatin1Room = KeptRoom::upTo(1 << 20);

// The host decodes UTF-8 character by character but copies one-byte text as it is, so text
// whose characters all lie below U+0100 (nearly every entry) is handed over as Latin-1.
napi_status createString(napi_env env, std::string_view text, napi_value* value) {
  if (unicode::isAscii(text))
    return napi_create_string_latin1(env, text.data(), text.size(), value);
  thread_local std::string latin1;
  napi_status status = unicode::utf8ToLatin1(text, latin1)
                           ? napi_create_string_latin1(env, latin1.data(), latin1.size(), value)
                           : napi_create_string_utf8(env, text.data(), text.size(), value);
  keepRoom(latin1, kKeptLatin1Room);
  return status;
}

}  // namespace

CallResult<napi_value> returnText(napi_env env, std::string_view text) {
  napi_value value = nullptr;
  napi_status status = createString(env, text, &value);
  if (status != napi_ok) {
    return callFailure(status, "Cannot convert the native text into a JavaScript string");
  }
  return value;
}

CallResult<napi_value> returnBoolean(napi_env env, bool value) {
  napi_value result = nullptr;
  napi_status status = napi_get_boolean(env, value, &result);
  if (status != napi_ok) {
    return callFailure(status, "Cannot convert the native boolean into a JavaScript value");
  }
  return result;
}

CallResult<napi_value> returnDualTexts(napi_env env, std::string_view masked,
                                       std::string_view raw) {
  auto maskedValue = returnText(env, masked);
  if (!maskedValue) return fail(maskedValue.error());
  // Where nothing was masked the raw text is the masked one, the same bytes: one host string.
  // Comparing where they lie spares reading them.
  const bool sameText = raw.data() == masked.data() && raw.size() == masked.size();
  auto rawValue = sameText ? maskedValue : returnText(env, raw);
  if (!rawValue) return fail(rawValue.error());
  return makeDualResultObject(env, *maskedValue, *rawValue);
}

napi_value settleCall(napi_env env, const CallResult<napi_value>& result) {
  if (result) return *result;
  return settleCall(env, result.error());
}

napi_value settleCall(napi_env env, const CallError& error) {
  throwCallError(env, error);
  return nullptr;
}

}  // namespace tv::boundary
