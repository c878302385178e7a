#include "json/json_tree_builder.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include "json/json_pull_reader.h"

namespace tv::json {

namespace {

// Builds the tree bottom-up on shared stacks: the items of every open array lie on `items_`,
// the members of every open object on `members_`, each container's own at the top, and the
// keys whose values are still being read on `keys_`. Closing a container moves its run into a
// vector of exactly the right size, so every value is moved into place once.
class TreeBuilder {
 public:
  void beginArray() { open_.push_back({false, items_.size()}); }
  void beginObject() { open_.push_back({true, members_.size()}); }
  void key(std::string_view key) { keys_.emplace_back(key); }

  void value(JsonValue&& value) {
    if (open_.empty()) {
      root_ = std::move(value);
    } else if (open_.back().isObject) {
      members_.push_back({std::move(keys_.back()), std::move(value)});
      keys_.pop_back();
    } else {
      items_.push_back(std::move(value));
    }
  }

  void endArray() {
    const auto first = items_.begin() + static_cast<std::ptrdiff_t>(open_.back().start);
    open_.pop_back();
    JsonArray items(std::make_move_iterator(first), std::make_move_iterator(items_.end()));
    items_.erase(first, items_.end());
    value(JsonValue::array(std::move(items)));
  }

  void endObject() {
    const auto first = members_.begin() + static_cast<std::ptrdiff_t>(open_.back().start);
    open_.pop_back();
    JsonObject object = takeMembers(first);
    members_.erase(first, members_.end());
    value(JsonValue::object(std::move(object)));
  }

  JsonValue takeRoot() { return std::move(root_); }

 private:
  struct OpenContainer {
    bool isObject;
    size_t start;
  };

  // Members in text order become an object in key order, the last of a repeated key winning.
  // Keys written ascending, the usual case, need no sorting; otherwise indices are sorted
  // (stably, so equal keys keep their text order) and each member is moved only once.
  JsonObject takeMembers(JsonObject::Members::iterator first) {
    const size_t count = static_cast<size_t>(members_.end() - first);
    JsonObject object;
    JsonObject::Members& sorted = object.members();
    sorted.reserve(count);
    bool ascending = true;
    for (size_t i = 1; i < count && ascending; ++i) ascending = first[i - 1].key < first[i].key;
    if (ascending) {
      sorted.insert(sorted.end(), std::make_move_iterator(first),
                    std::make_move_iterator(members_.end()));
      return object;
    }
    sortOrder(first, count);
    for (size_t i = 0; i < count; ++i) {
      JsonMember& member = first[order_[i]];
      if (i + 1 < count && first[order_[i + 1]].key == member.key) continue;
      sorted.push_back(std::move(member));
    }
    return object;
  }

  // Fills `order_` with the member indices in stable key order. Objects are mostly small,
  // where insertion sort beats the merge sort's buffer allocation.
  void sortOrder(JsonObject::Members::iterator first, size_t count) {
    order_.resize(count);
    for (size_t i = 0; i < count; ++i) order_[i] = static_cast<uint32_t>(i);
    const auto keyLess = [&](uint32_t a, uint32_t b) { return first[a].key < first[b].key; };
    if (count > kInsertionSortLimit) {
      std::stable_sort(order_.begin(), order_.end(), keyLess);
      return;
    }
    for (size_t i = 1; i < count; ++i) {
      const uint32_t index = order_[i];
      size_t j = i;
      for (; j > 0 && keyLess(index, order_[j - 1]); --j) order_[j] = order_[j - 1];
      order_[j] = index;
    }
  }

  static constexpr size_t kInsertionSortLimit = 24;

  std::vector<OpenContainer> open_;
  JsonArray items_;
  JsonObject::Members members_;
  std::vector<std::string> keys_;
  std::vector<uint32_t> order_;
  JsonValue root_;
};

JsonValue numberValue(const JsonPullReader& reader) {
  switch (reader.numberKind()) {
    case NumberKind::Int:
      return JsonValue::integer(reader.intValue());
    case NumberKind::Uint:
      return JsonValue::unsignedInteger(reader.uintValue());
    case NumberKind::Double:
      break;
  }
  return JsonValue::number(reader.doubleValue());
}

}  // namespace

Result<JsonValue> parseJsonValue(std::string_view text, uint32_t maxNesting) {
  JsonPullReader reader(text, maxNesting);
  TreeBuilder builder;
  for (;;) {
    switch (reader.next()) {
      case JsonEvent::BeginObject:
        builder.beginObject();
        break;
      case JsonEvent::EndObject:
        builder.endObject();
        break;
      case JsonEvent::BeginArray:
        builder.beginArray();
        break;
      case JsonEvent::EndArray:
        builder.endArray();
        break;
      case JsonEvent::Key:
        builder.key(reader.stringValue());
        break;
      case JsonEvent::String:
        builder.value(JsonValue::string(reader.stringValue()));
        break;
      case JsonEvent::Number:
        builder.value(numberValue(reader));
        break;
      case JsonEvent::Bool:
        builder.value(JsonValue::boolean(reader.boolValue()));
        break;
      case JsonEvent::Null:
        builder.value(JsonValue::null());
        break;
      case JsonEvent::End:
        return builder.takeRoot();
      case JsonEvent::Error:
        return fail("invalid JSON text at byte " + std::to_string(reader.offset()));
    }
  }
}

}  // namespace tv::json
