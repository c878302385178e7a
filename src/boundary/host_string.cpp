#include "boundary/host_string.h"

#include <algorithm>

#include "host/host_string_read.h"
#include "unicode/utf8.h"

namespace tv::boundary {

namespace {

// The whole size of the string is the room; growing it does not keep its bytes.
class StringRoom final : public host::HostStringBuffer {
 public:
  explicit StringRoom(std::string& text) : text_(text) { useRoom(text_.data(), text_.size()); }

  void enlarge(size_t minimumSize) override {
    text_.resize(minimumSize);
    useRoom(text_.data(), text_.size());
  }

 private:
  std::string& text_;
};

// The UTF-16 units of the text into `units`, answering how many there are.
Result<size_t, napi_status> readUnits(napi_env env, napi_value value, std::u16string& units) {
  if (units.size() < host::kMinimumHostStringRoom) {
    units.resize(host::kMinimumHostStringRoom);
  }
  size_t written = 0;
  napi_status status =
      napi_get_value_string_utf16(env, value, units.data(), units.size(), &written);
  if (status != napi_ok) return fail(status);
  // The host keeps one unit of the room for its terminator: a text that filled the rest may
  // have been cut off.
  if (written + 1 < units.size()) return written;
  size_t length = 0;
  status = napi_get_value_string_utf16(env, value, nullptr, 0, &length);
  if (status != napi_ok) return fail(status);
  if (length == written) return written;
  // Room to spare, so that the next text of about this length fits the first call.
  units.resize(std::max(2 * units.size(), length + 2));
  status = napi_get_value_string_utf16(env, value, units.data(), units.size(), &written);
  if (status != napi_ok) return fail(status);
  return written;
}

}  // namespace

Result<std::string_view, napi_status> readHostStringInto(napi_env env, napi_value value,
                                                         HostTextRoom& room) {
  if (!room.throughUtf16) {
    StringRoom bytes(room.bytes);
    auto text = host::readHostStringInto(env, value, bytes);
    if (text) room.throughUtf16 = !unicode::isAscii(*text);
    return text;
  }
  auto units = readUnits(env, value, room.units);
  if (!units) return fail(units.error());
  const size_t most = 3 * *units;  // UTF-8 bytes a unit takes at most
  if (room.bytes.size() < most) room.bytes.resize(std::max(most, 2 * room.bytes.size()));
  const size_t size = unicode::utf16ToUtf8(room.units.data(), *units, room.bytes.data());
  room.throughUtf16 = size != *units;
  return std::string_view(room.bytes.data(), size);
}

Result<std::string, napi_status> readHostString(napi_env env, napi_value value) {
  host::InlineHostStringBuffer room;
  auto text = host::readHostStringInto(env, value, room);
  if (!text) return fail(text.error());
  return std::string(*text);
}

}  // namespace tv::boundary
