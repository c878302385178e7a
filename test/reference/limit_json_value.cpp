/*
 * Cuts oversized arrays and objects in a parsed JSON tree from the root down. limitJsonValue hands
 * each container on its stack to limitArray or limitObject, then queues only the children that
 * remain, so dropped subtrees are never walked.
 */
#include "reference/limit_json_value.h"

#include <utility>
#include <vector>

#include "masking/size_limits.h"

namespace tv::reference {

namespace {

using json::JsonValue;

bool isContainer(const JsonValue& value) {
  return value.isArray() || value.isObject();
}

void limitArray(json::JsonArray& items, uint32_t maxItems) {
  // With maxItems 3, five items become the first three plus a marker for 2. The marker comes on
  // top of the limit, so a second pass would cut again.
  const masking::LimitedCount count = masking::limitCount(items.size(), maxItems);
  if (count.omitted == 0) return;
  items.erase(items.begin() + count.kept, items.end());
  items.push_back(JsonValue::string(masking::itemsOmittedMarker(count.omitted)));
}

void limitObject(json::JsonObject& object, uint32_t maxMembers) {
  const masking::LimitedCount count = masking::limitCount(object.size(), maxMembers);
  if (count.omitted == 0) return;
  auto& members = object.members();
  // Cutting first keeps the marker itself from being erased; only a kept member of its name is
  // replaced.
  members.erase(members.begin() + count.kept, members.end());
  object.insertOrAssign(std::string(masking::kTruncatedKey),
                        JsonValue::string(masking::keysOmittedMarker(count.omitted)));
}

}  // namespace

JsonValue limitJsonValue(JsonValue value, uint32_t maxMembers, uint32_t maxItems) {
  // An explicit stack of containers still to cut. Each container is cut before its children
  // are pushed and is never resized afterwards, so the pointers stay valid.
  std::vector<JsonValue*> pending;
  // A scalar root is returned unchanged.
  if (isContainer(value)) pending.push_back(&value);
  while (!pending.empty()) {
    JsonValue& container = *pending.back();
    pending.pop_back();
    if (container.isArray()) {
      limitArray(container.asArray(), maxItems);
      for (JsonValue& item : container.asArray()) {
        if (isContainer(item)) pending.push_back(&item);
      }
    } else {
      limitObject(container.asObject(), maxMembers);
      for (json::JsonMember& member : container.asObject()) {
        if (isContainer(member.value)) pending.push_back(&member.value);
      }
    }
  }
  return value;
}

}  // namespace tv::reference
