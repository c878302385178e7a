#pragma once
// The JSON value tree shared by every path: null, boolean, number (signed or unsigned 64-bit
// integer, or double), string, array, or object with unique keys in ascending byte order.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace tv::json {

class JsonValue;
struct JsonMember;
using JsonArray = std::vector<JsonValue>;

// Members are kept unique and sorted by the raw bytes of their keys. The member functions that
// touch the member vector are defined after JsonMember, which must be complete there.
class JsonObject {
 public:
  using Members = std::vector<JsonMember>;

  JsonObject();
  JsonObject(JsonObject&&) noexcept;
  JsonObject& operator=(JsonObject&&) noexcept;
  JsonObject(const JsonObject&);
  JsonObject& operator=(const JsonObject&);
  ~JsonObject();

  // Sorts members given in any order; for a repeated key the last member wins.
  static JsonObject fromUnordered(Members members);

  bool empty() const;
  size_t size() const;
  void reserve(size_t count);

  Members::iterator begin();
  Members::iterator end();
  Members::const_iterator begin() const;
  Members::const_iterator end() const;
  Members& members() { return members_; }
  const Members& members() const { return members_; }

  JsonValue* find(std::string_view key);
  const JsonValue* find(std::string_view key) const;

  // Inserts the member, or replaces the value of the member with that key.
  void insertOrAssign(std::string key, JsonValue value);

  // Appends a member whose key sorts after every key present (the caller guarantees it).
  void appendInOrder(std::string key, JsonValue value);

 private:
  Members members_;
};

class JsonValue {
 public:
  enum class Kind : uint8_t { Null, Bool, Int, Uint, Double, String, Array, Object };

  JsonValue() noexcept = default;
  JsonValue(JsonValue&&) noexcept = default;
  JsonValue& operator=(JsonValue&& other) noexcept;
  JsonValue(const JsonValue&) = default;
  JsonValue& operator=(const JsonValue&) = default;
  // Scalars and strings are released inline; only a container takes the careful path.
  ~JsonValue() {
    if (kind() >= Kind::Array) releaseContainer();
  }

  static JsonValue null() { return JsonValue(); }
  static JsonValue boolean(bool value) { return JsonValue(Storage(std::in_place_index<1>, value)); }
  static JsonValue integer(int64_t value) {
    return JsonValue(Storage(std::in_place_index<2>, value));
  }
  static JsonValue unsignedInteger(uint64_t value) {
    return JsonValue(Storage(std::in_place_index<3>, value));
  }
  static JsonValue number(double value) {
    return JsonValue(Storage(std::in_place_index<4>, value));
  }
  static JsonValue string(std::string value) {
    return JsonValue(Storage(std::in_place_index<5>, std::move(value)));
  }
  static JsonValue string(std::string_view value) { return string(std::string(value)); }
  static JsonValue string(const char* value) { return string(std::string(value)); }
  static JsonValue array(JsonArray items = {}) {
    return JsonValue(Storage(std::in_place_index<6>, std::move(items)));
  }
  static JsonValue object(JsonObject members = {}) {
    return JsonValue(Storage(std::in_place_index<7>, std::move(members)));
  }

  Kind kind() const { return static_cast<Kind>(storage_.index()); }
  bool isNull() const { return kind() == Kind::Null; }
  bool isString() const { return kind() == Kind::String; }
  bool isArray() const { return kind() == Kind::Array; }
  bool isObject() const { return kind() == Kind::Object; }

  bool asBool() const { return std::get<1>(storage_); }
  int64_t asInt() const { return std::get<2>(storage_); }
  uint64_t asUint() const { return std::get<3>(storage_); }
  double asDouble() const { return std::get<4>(storage_); }
  std::string& asString() { return std::get<5>(storage_); }
  const std::string& asString() const { return std::get<5>(storage_); }
  JsonArray& asArray() { return std::get<6>(storage_); }
  const JsonArray& asArray() const { return std::get<6>(storage_); }
  JsonObject& asObject() { return std::get<7>(storage_); }
  const JsonObject& asObject() const { return std::get<7>(storage_); }

 private:
  using Storage = std::variant<std::monostate, bool, int64_t, uint64_t, double, std::string,
                               JsonArray, JsonObject>;
  explicit JsonValue(Storage storage) noexcept : storage_(std::move(storage)) {}

  // Trees can nest far deeper than the native stack allows, so releasing one never recurses.
  void releaseContainer() noexcept;
  void releaseChildren() noexcept;

  Storage storage_;
};

struct JsonMember {
  std::string key;
  JsonValue value;
};

inline JsonObject::JsonObject() = default;
inline JsonObject::JsonObject(JsonObject&&) noexcept = default;
inline JsonObject& JsonObject::operator=(JsonObject&&) noexcept = default;
inline JsonObject::JsonObject(const JsonObject&) = default;
inline JsonObject& JsonObject::operator=(const JsonObject&) = default;
inline JsonObject::~JsonObject() = default;
inline bool JsonObject::empty() const {
  return members_.empty();
}
inline size_t JsonObject::size() const {
  return members_.size();
}
inline void JsonObject::reserve(size_t count) {
  members_.reserve(count);
}
inline JsonObject::Members::iterator JsonObject::begin() {
  return members_.begin();
}
inline JsonObject::Members::iterator JsonObject::end() {
  return members_.end();
}
inline JsonObject::Members::const_iterator JsonObject::begin() const {
  return members_.begin();
}
inline JsonObject::Members::const_iterator JsonObject::end() const {
  return members_.end();
}

}  // namespace tv::json
