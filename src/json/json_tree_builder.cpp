#include "json/json_tree_builder.h"

#include <iterator>
#include <string>
#include <vector>

#include "json/json_pull_reader.h"

namespace tv::json {

namespace {

// Builds the tree bottom-up on two shared stacks: the items of every open array lie on
// `items_`, the members of every open object on `members_`, each container's own at the top.
// Closing a container moves its run into a vector of exactly the right size.
class TreeBuilder {
 public:
  void beginArray() { open_.push_back({false, items_.size()}); }
  void beginObject() { open_.push_back({true, members_.size()}); }
  void key(std::string_view key) { members_.push_back({std::string(key), JsonValue()}); }

  void value(JsonValue value) {
    if (open_.empty()) {
      root_ = std::move(value);
    } else if (open_.back().isObject) {
      members_.back().value = std::move(value);
    } else {
      items_.push_back(std::move(value));
    }
  }

  void endArray() {
    const size_t start = open_.back().start;
    open_.pop_back();
    const auto first = items_.begin() + static_cast<std::ptrdiff_t>(start);
    JsonArray items(std::make_move_iterator(first), std::make_move_iterator(items_.end()));
    items_.erase(first, items_.end());
    value(JsonValue::array(std::move(items)));
  }

  void endObject() {
    const size_t start = open_.back().start;
    open_.pop_back();
    const auto first = members_.begin() + static_cast<std::ptrdiff_t>(start);
    JsonValue object = JsonValue::object(takeMembers(first));
    members_.erase(first, members_.end());
    value(std::move(object));
  }

  JsonValue takeRoot() { return std::move(root_); }

 private:
  struct OpenContainer {
    bool isObject;
    size_t start;
  };

  // Objects written with ascending unique keys, the usual case, need no sorting.
  JsonObject takeMembers(JsonObject::Members::iterator first) {
    const auto last = members_.end();
    bool ascending = true;
    for (auto it = first; it != last && std::next(it) != last; ++it) {
      if (!(it->key < std::next(it)->key)) {
        ascending = false;
        break;
      }
    }
    if (!ascending) {
      return JsonObject::fromUnordered(
          JsonObject::Members(std::make_move_iterator(first), std::make_move_iterator(last)));
    }
    JsonObject object;
    object.reserve(static_cast<size_t>(last - first));
    for (auto it = first; it != last; ++it) {
      object.appendInOrder(std::move(it->key), std::move(it->value));
    }
    return object;
  }

  std::vector<OpenContainer> open_;
  JsonArray items_;
  JsonObject::Members members_;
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
