#include "json/json_value.h"

#include <algorithm>

namespace tv::json {

namespace {

bool hasNestedContainer(const JsonValue& value) {
  return (value.isArray() && !value.asArray().empty()) ||
         (value.isObject() && !value.asObject().empty());
}

// Moves the non-empty containers directly below `value` onto `pending`.
void detachChildren(JsonValue& value, std::vector<JsonValue>& pending) {
  if (value.isArray()) {
    for (JsonValue& item : value.asArray()) {
      if (hasNestedContainer(item)) pending.push_back(std::move(item));
    }
  } else if (value.isObject()) {
    for (JsonMember& member : value.asObject()) {
      if (hasNestedContainer(member.value)) pending.push_back(std::move(member.value));
    }
  }
}

}  // namespace

JsonObject JsonObject::fromUnordered(Members members) {
  std::stable_sort(members.begin(), members.end(),
                   [](const JsonMember& a, const JsonMember& b) { return a.key < b.key; });
  // Keep the last of each run of equal keys.
  Members unique;
  unique.reserve(members.size());
  for (size_t i = 0; i < members.size(); ++i) {
    if (i + 1 < members.size() && members[i + 1].key == members[i].key) continue;
    unique.push_back(std::move(members[i]));
  }
  JsonObject object;
  object.members_ = std::move(unique);
  return object;
}

JsonValue* JsonObject::find(std::string_view key) {
  auto it = std::lower_bound(members_.begin(), members_.end(), key,
                             [](const JsonMember& m, std::string_view k) { return m.key < k; });
  return it != members_.end() && it->key == key ? &it->value : nullptr;
}

const JsonValue* JsonObject::find(std::string_view key) const {
  return const_cast<JsonObject*>(this)->find(key);
}

void JsonObject::insertOrAssign(std::string key, JsonValue value) {
  if (members_.empty() || members_.back().key < key) {
    members_.push_back({std::move(key), std::move(value)});
    return;
  }
  auto it = std::lower_bound(members_.begin(), members_.end(), key,
                             [](const JsonMember& m, const std::string& k) { return m.key < k; });
  if (it != members_.end() && it->key == key) {
    it->value = std::move(value);
  } else {
    members_.insert(it, {std::move(key), std::move(value)});
  }
}

void JsonObject::appendInOrder(std::string key, JsonValue value) {
  members_.push_back({std::move(key), std::move(value)});
}

JsonValue& JsonValue::operator=(JsonValue&& other) noexcept {
  if (!hasNestedContainer(*this)) {
    // Nothing `other` could live in is released here: a plain move will do.
    if (this != &other) storage_ = std::move(other.storage_);
  } else if (this != &other) {
    // `other` may live inside this tree (`v = std::move(v.asArray()[0])`): take it out first,
    // so that releasing the old tree cannot free what is being assigned.
    Storage incoming = std::move(other.storage_);
    JsonValue previous(std::move(storage_));
    storage_ = std::move(incoming);
  }
  return *this;
}

namespace {
// Shallow trees (nearly all of them) are released by plain recursion; only below this many
// containers on the current thread's release path does the iterative release take over.
constexpr uint32_t kRecursiveReleaseDepth = 256;
thread_local uint32_t releaseDepth = 0;
}  // namespace

void JsonValue::releaseContainer() noexcept {
  if (!hasNestedContainer(*this)) return;
  if (releaseDepth < kRecursiveReleaseDepth) {
    ++releaseDepth;
    { Storage doomed = std::move(storage_); }
    --releaseDepth;
  } else {
    releaseChildren();
  }
}

void JsonValue::releaseChildren() noexcept {
  if (!hasNestedContainer(*this)) return;
  std::vector<JsonValue> pending;
  detachChildren(*this, pending);
  while (!pending.empty()) {
    JsonValue next = std::move(pending.back());
    pending.pop_back();
    detachChildren(next, pending);
    // `next` now holds only leaves and empty containers, so destroying it does not recurse.
  }
}

}  // namespace tv::json
