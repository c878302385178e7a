/*
 * Cuts each array and object left in a JSON tree to its limit, in place, with a marker for how
 * many entries went. Containers are cut from the outside in, so subtrees that are dropped are
 * never walked.
 */
#include "json_metadata/limit_json_value.h"

#include <utility>
#include <vector>

#include "serialize/limit_markers.h"

namespace tv::json_metadata {

namespace {

using json::JsonValue;

bool isContainer(const JsonValue& value) {
  return value.isArray() || value.isObject();
}

void limitArray(json::JsonArray& items, uint32_t maxItems) {
  if (items.size() <= maxItems) return;
  // Counted before the erase shrinks the array: 5 items under a limit of 3 give 2 omitted, and the
  // array ends with 4 entries, the marker last.
  const size_t omitted = items.size() - maxItems;
  items.erase(items.begin() + maxItems, items.end());
  items.push_back(JsonValue::string(serialize::itemsOmittedMarker(omitted)));
}

void limitObject(json::JsonObject& object, uint32_t maxMembers) {
  if (object.size() <= maxMembers) return;
  const size_t omitted = object.size() - maxMembers;
  auto& members = object.members();
  members.erase(members.begin() + maxMembers, members.end());
  // A kept member that already has this key is overwritten, leaving maxMembers members; otherwise
  // the object ends with one more.
  object.insertOrAssign(std::string(serialize::kTruncatedKey),
                        JsonValue::string(serialize::keysOmittedMarker(omitted)));
}

}  // namespace

JsonValue limitJsonValue(JsonValue value, uint32_t maxMembers, uint32_t maxItems) {
  // An explicit stack of containers still to cut. Each container is cut before its children
  // are pushed and is never resized afterwards, so the pointers stay valid.
  std::vector<JsonValue*> pending;
  if (isContainer(value)) pending.push_back(&value);
  while (!pending.empty()) {
    JsonValue& container = *pending.back();
    pending.pop_back();
    if (container.isArray()) {
      limitArray(container.asArray(), maxItems);
      for (JsonValue& item : container.asArray()) {
        // The marker just appended is a string, so it is not queued.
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

}  // namespace tv::json_metadata
