#include "boundary/host_string.h"

#include "serialize/host_string_read.h"

namespace tv::boundary {

namespace {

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
  serialize::InlineHostStringBuffer room;
  auto text = serialize::readHostStringInto(env, value, room);
  if (!text) return fail(text.error());
  return std::string(*text);
}

}  // namespace tv::boundary
