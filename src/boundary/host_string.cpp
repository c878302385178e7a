#include "boundary/host_string.h"

#include "serialize/host_string_read.h"

namespace tv::boundary {

namespace {

// A buffer that grew beyond this for one huge text is given back.
constexpr size_t kKeptRoom = 1 << 20;

// The whole size of the string is the room; growing it does not keep its bytes.
class StringRoom final : public serialize::HostStringBuffer {
 public:
  explicit StringRoom(std::string& text) : text_(text) { useRoom(text_.data(), text_.size()); }

  void enlarge(size_t minimumSize) override {
    text_.resize(minimumSize);
    useRoom(text_.data(), text_.size());
  }

 private:
  std::string& text_;
};

}  // namespace

Result<std::string_view, napi_status> readHostStringInto(napi_env env, napi_value value,
                                                         std::string& buffer) {
  StringRoom room(buffer);
  return serialize::readHostStringInto(env, value, room);
}

Result<std::string, napi_status> readHostString(napi_env env, napi_value value) {
  thread_local std::string buffer;
  auto text = readHostStringInto(env, value, buffer);
  if (!text) return fail(text.error());
  std::string copy(*text);
  if (buffer.size() > kKeptRoom) std::string().swap(buffer);
  return copy;
}

}  // namespace tv::boundary
