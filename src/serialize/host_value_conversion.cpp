#include "serialize/host_value_conversion.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "json/key_prefix.h"
#include "masking/key_class_cache.h"
#include "masking/markers.h"
#include "masking/member_treatment.h"
#include "masking/size_limits.h"
#include "masking/string_treatment.h"
#include "serialize/conversion_markers.h"
#include "serialize/host_error_object.h"
#include "serialize/host_handle_scopes.h"
#include "serialize/inline_stack.h"
#include "serialize/processed_string_value.h"

namespace tv::serialize {

namespace {

using json::JsonValue;
using masking::Treatment;

// A getter that calls back into the add-on may classify keys in between: the cache hands out
// copies, so a nested walk cannot disturb the one it interrupted. A walk looks it up once.
masking::KeyClassCache& keyClasses() {
  thread_local masking::KeyClassCache cache;
  return cache;
}

// An array or plain object whose members are being converted, into the array or object that
// `slot` holds. The slot lies in the parent's member storage (reserved up front, so it never
// moves) or is the root. An object's members are collected in host order and sorted when the
// frame finishes.
struct Frame {
  napi_value container;
  napi_value names;  // plain objects: the property-name list
  JsonValue* slot;
  uint64_t memberDepth;
  uint32_t total;  // reported length, or number of names
  uint32_t limit;  // members converted: min(total, the cap)
  uint32_t next;
  bool isArray;
};

// A member being ordered: its json::keyPrefix and its index.
struct SortEntry {
  uint64_t prefix;
  uint32_t index;
};

class HostValueWalk {
 public:
  HostValueWalk(napi_env env, HostPathSet& path, const masking::MaskingContext& context)
      : host_(env),
        scopes_(host_),
        path_(path),
        context_(context),
        keyClasses_(keyClasses()),
        scratch_(stringScratch()) {}

  HostResult<JsonValue> run(napi_value value, uint64_t depth) {
    auto converted = convertValue(value, depth);
    if (!converted) return fail(converted.error());
    JsonValue root = std::move(*converted);
    placeNewFrame(0, root);
    while (!frames_.empty()) {
      const size_t top = frames_.size() - 1;
      HostStatus step = frames_[top].next == frames_[top].limit ? finishFrame(top)
                        : frames_[top].isArray                  ? convertItem(top)
                                                                : convertMember(top);
      if (!step) return fail(step.error());
    }
    return root;
  }

 private:
  // The value, or for an array or object with members the empty container, whose frame
  // convertObject has pushed: the caller gives it its place with placeNewFrame.
  HostResult<JsonValue> convertValue(napi_value value, uint64_t depth) {
    if (masking::valueTreatment(depth, context_) == Treatment::MarkDepth) {
      return JsonValue::string(masking::kMaxDepthMarker);
    }
    return convertByKind(value, depth);
  }

  // convertValue for a value within the depth limit.
  HostResult<JsonValue> convertByKind(napi_value value, uint64_t depth) {
    auto type = host_.typeOf(value);
    if (!type) return fail(type.error());
    switch (*type) {
      case napi_undefined:
      case napi_null:
        return JsonValue::null();
      case napi_boolean: {
        auto flag = host_.boolValue(value);
        if (!flag) return fail(flag.error());
        return JsonValue::boolean(*flag);
      }
      case napi_number: {
        auto number = host_.numberValue(value);
        if (!number) return fail(number.error());
        return std::isfinite(*number) ? JsonValue::number(*number) : JsonValue::null();
      }
      case napi_string: {
        auto text = host_.stringValue(value);
        if (!text) return fail(text.error());
        return processedStringValue(*text, context_, scratch_);
      }
      case napi_symbol:
      case napi_function:
      case napi_external:
        return JsonValue::string(kUnsupportedMarker);
      case napi_object:
        return convertObject(value, depth);
      default:  // bigint, and type codes this add-on does not know
        return JsonValue::null();
    }
  }

  // Points the frame pushed since there were `framesBefore` frames at where its container now
  // lies.
  void placeNewFrame(size_t framesBefore, JsonValue& placed) {
    if (frames_.size() > framesBefore) frames_.back().slot = &placed;
  }

  // A value of type object is already its own object handle, so it is not coerced. An error
  // object never enters the path (nothing below it is walked), so it cannot be met again on it.
  HostResult<JsonValue> convertObject(napi_value object, uint64_t depth) {
    auto isError = host_.isError(object);
    if (!isError) return fail(isError.error());
    if (*isError) return convertErrorObject(host_, object, context_);
    auto onPath = path_.contains(host_, scopes_, object);
    if (!onPath) return fail(onPath.error());
    if (*onPath) return JsonValue::string(kCircularMarker);
    auto isArray = host_.isArray(object);
    if (!isArray) return fail(isArray.error());
    napi_value names = nullptr;
    if (!*isArray) {
      auto list = host_.propertyNames(object);
      if (!list) return fail(list.error());
      names = *list;
    }
    auto total = host_.arrayLength(*isArray ? object : names);
    if (!total) return fail(total.error());
    JsonValue container = *isArray ? JsonValue::array() : JsonValue::object();
    if (*total == 0) return container;
    if (auto pushed = path_.push(host_, scopes_, object); !pushed) return fail(pushed.error());
    const masking::LimitedCount count = masking::limitCount(
        *total, *isArray ? masking::kMaxArrayItems : masking::kMaxObjectMembers);
    // One more for the marker of what was left out.
    const size_t reserved = count.kept + (count.omitted > 0 ? 1 : 0);
    if (*isArray) {
      container.asArray().reserve(reserved);
    } else {
      container.asObject().reserve(reserved);
    }
    frames_.push_back(Frame{object, names, nullptr, depth + 1, *total, count.kept, 0, *isArray});
    return container;
  }

  // Convert* steps may push a child frame, which can move `frames_`; they do not touch their
  // frame reference after converting the member.
  HostStatus convertItem(size_t index) {
    if (auto scoped = scopes_.beforeMember(index); !scoped) return scoped;
    Frame& frame = frames_[index];
    auto item = host_.element(frame.container, frame.next++);
    if (!item) return fail(item.error());
    JsonValue& items = *frame.slot;
    auto converted = convertValue(*item, frame.memberDepth);
    if (!converted) return fail(converted.error());
    placeNewFrame(index + 1, items.asArray().emplace_back(std::move(*converted)));
    return {};
  }

  HostStatus convertMember(size_t index) {
    if (auto scoped = scopes_.beforeMember(index); !scoped) return scoped;
    Frame& frame = frames_[index];
    auto name = host_.element(frame.names, frame.next++);
    if (!name) return fail(name.error());
    auto key = host_.stringValue(*name);
    if (!key) return fail(key.error());
    // Such a name cannot be passed to the host as a property name.
    if (std::memchr(key->data(), '\0', key->size()) != nullptr) {
      return hostFailure(napi_name_expected, "property name contains NUL");
    }
    // Copied now: the next string read reuses the buffer `key` points into.
    std::string ownKey(*key);
    // Every member is read, whatever its class: a getter runs (and may throw) under any key.
    auto value = host_.property(frame.container, *name);
    if (!value) return fail(value.error());
    const masking::KeyClass keyClass = keyClasses_.classify(ownKey, context_);
    // Only a value under a rule has its type read here; a failed read fails the conversion.
    HostStatus typeRead;
    const Treatment treatment =
        masking::memberTreatment(keyClass.kind, frame.memberDepth, context_, [&] {
          auto type = host_.typeOf(*value);
          if (!type) typeRead = fail(type.error());
          return type && *type == napi_string;
        });
    if (!typeRead) return typeRead;
    json::JsonObject::Members& members = frame.slot->asObject().members();
    switch (treatment) {
      case Treatment::Redact:
        members.push_back({std::move(ownKey), JsonValue::string(masking::kRedacted)});
        return {};
      case Treatment::MaskByRule: {
        auto text = host_.stringValue(*value);
        if (!text) return fail(text.error());
        members.push_back({std::move(ownKey),
                           JsonValue::string(masking::maskRuleView(*text, keyClass.rule->spec))});
        return {};
      }
      case Treatment::MarkDepth:
        members.push_back({std::move(ownKey), JsonValue::string(masking::kMaxDepthMarker)});
        return {};
      case Treatment::Walk:
        break;
    }
    auto converted = convertByKind(*value, frame.memberDepth);
    if (!converted) return fail(converted.error());
    members.push_back({std::move(ownKey), std::move(*converted)});
    placeNewFrame(index + 1, members.back().value);
    return {};
  }

  HostStatus finishFrame(size_t index) {
    const Frame& frame = frames_[index];
    const uint32_t omitted = frame.total - frame.limit;
    if (frame.isArray) {
      if (omitted > 0) {
        frame.slot->asArray().push_back(JsonValue::string(masking::itemsOmittedMarker(omitted)));
      }
    } else {
      json::JsonObject::Members& members = frame.slot->asObject().members();
      if (omitted > 0) setTruncatedMarker(members, omitted);
      if (auto sorted = sortMembers(members); !sorted) return sorted;
    }
    frames_.pop_back();
    if (auto left = path_.pop(host_, scopes_); !left) return left;
    return scopes_.frameFinished(index);
  }

  // The marker replaces a converted member of its name.
  static void setTruncatedMarker(json::JsonObject::Members& members, uint32_t omitted) {
    JsonValue marker = JsonValue::string(masking::keysOmittedMarker(omitted));
    for (json::JsonMember& member : members) {
      if (member.key == masking::kTruncatedKey) {
        member.value = std::move(marker);
        return;
      }
    }
    members.push_back(json::JsonMember{std::string(masking::kTruncatedKey), std::move(marker)});
  }

  // The host lists each property name once; nothing to do for members that arrived in order.
  // Otherwise their indices are sorted, by key prefix and on a tie by key, and the members are
  // then moved along the cycles of that order, in place: about one move each (moving whole
  // members while sorting costs several). The indices of an ordinary object lie on the stack.
  static HostStatus sortMembers(json::JsonObject::Members& members) {
    const auto notAscending = [](const json::JsonMember& a, const json::JsonMember& b) {
      return a.key >= b.key;
    };
    if (std::adjacent_find(members.begin(), members.end(), notAscending) == members.end()) {
      return {};
    }
    std::array<SortEntry, kInlineSortEntries> inlineEntries;
    std::vector<SortEntry> heapEntries;
    if (members.size() > inlineEntries.size()) heapEntries.resize(members.size());
    const std::span<SortEntry> order =
        heapEntries.empty() ? std::span<SortEntry>(inlineEntries.data(), members.size())
                            : std::span<SortEntry>(heapEntries);
    for (uint32_t i = 0; i < order.size(); ++i)
      order[i] = {json::keyPrefix(members[i].key, members[i].key.size()), i};
    std::sort(order.begin(), order.end(), [&](const SortEntry& a, const SortEntry& b) {
      if (a.prefix != b.prefix) return a.prefix < b.prefix;
      return members[a.index].key < members[b.index].key;
    });
    for (size_t i = 1; i < order.size(); ++i) {
      if (order[i - 1].prefix == order[i].prefix &&
          members[order[i - 1].index].key == members[order[i].index].key) {
        return hostFailure(napi_generic_failure, "property name listed twice");
      }
    }
    // Position i takes the member at order[i]; a placed position is marked by index == i.
    for (uint32_t start = 0; start < order.size(); ++start) {
      if (order[start].index == start) continue;
      json::JsonMember held = std::move(members[start]);
      uint32_t at = start;
      while (order[at].index != start) {
        const uint32_t from = order[at].index;
        members[at] = std::move(members[from]);
        order[at].index = at;
        at = from;
      }
      members[at] = std::move(held);
      order[at].index = at;
    }
    return {};
  }

  // Frames and sort indices of metadata this deep or this wide take no heap allocation.
  static constexpr size_t kInlineFrames = 16;
  static constexpr size_t kInlineSortEntries = 64;

  HostValueReader host_;
  HostHandleScopes scopes_;
  HostPathSet& path_;
  const masking::MaskingContext& context_;
  masking::KeyClassCache& keyClasses_;
  masking::StringScratch& scratch_;
  InlineStack<Frame, kInlineFrames> frames_;
};

}  // namespace

HostResult<json::JsonValue> convertHostValue(napi_env env, napi_value value, uint32_t depth,
                                             HostPathSet& path,
                                             const masking::MaskingContext& context) {
  HostValueWalk walk(env, path, context);
  return walk.run(value, depth);
}

}  // namespace tv::serialize
