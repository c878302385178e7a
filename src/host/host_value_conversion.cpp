#include "host/host_value_conversion.h"

#include <cstring>
#include <string_view>

#include "host/conversion_markers.h"
#include "host/host_error_object.h"
#include "host/host_handle_scopes.h"
#include "host/inline_stack.h"
#include "host/processed_string_value.h"
#include "json/json_writer.h"
#include "masking/key_class_cache.h"
#include "masking/markers.h"
#include "masking/member_treatment.h"
#include "masking/recent_key_classes.h"
#include "masking/size_limits.h"
#include "masking/string_treatment.h"

namespace tv::host {

namespace {

using masking::Treatment;

// A getter that calls back into the add-on may classify keys in between: the cache hands out
// copies, so a nested walk cannot disturb the one it interrupted. A walk looks it up once.
masking::KeyClassCache& keyClasses() {
  thread_local masking::KeyClassCache cache;
  return cache;
}

// An array or plain object whose members are being written. Its text is the last thing in the
// metadata text until it finishes: the members of a container start only after those of the
// containers around it, and end before them.
struct Frame {
  napi_value container;
  napi_value names;                              // plain objects: the property-name list
  serialize::MetadataWriter::OpenObject object;  // plain objects
  uint64_t memberDepth;
  uint32_t total;  // reported length, or number of names
  uint32_t limit;  // members converted: min(total, the cap)
  uint32_t next;
  bool isArray;
};

class HostValueWalk {
 public:
  HostValueWalk(napi_env env, HostPathSet& path, const masking::MaskingContext& context,
                serialize::MetadataWriter& out)
      : host_(env),
        scopes_(host_),
        path_(path),
        context_(context),
        keyClasses_(keyClasses()),
        scratch_(stringScratch()),
        out_(out) {}

  HostStatus run(napi_value value, uint64_t depth) {
    out_.begin();
    if (auto written = writeValue(value, depth, true); !written) return written;
    while (!frames_.empty()) {
      const size_t top = frames_.size() - 1;
      HostStatus step = frames_[top].next == frames_[top].limit ? finishFrame(top)
                        : frames_[top].isArray                  ? writeItem(top)
                                                                : writeMember(top);
      if (!step) return step;
    }
    out_.end();
    return {};
  }

 private:
  json::JsonSink& sink() { return out_.sink(); }

  // Writes the value, or for an array or object with members its opening, with the frame that
  // writes the rest pushed. `isMetadata`: the value is the metadata itself.
  HostStatus writeValue(napi_value value, uint64_t depth, bool isMetadata) {
    if (masking::valueTreatment(depth, context_) == Treatment::MarkDepth) {
      json::putJsonPlainString(masking::kMaxDepthMarker, sink());
      return {};
    }
    return writeByKind(value, depth, isMetadata);
  }

  // writeValue for a value within the depth limit.
  HostStatus writeByKind(napi_value value, uint64_t depth, bool isMetadata) {
    auto type = host_.typeOf(value);
    if (!type) return fail(type.error());
    switch (*type) {
      case napi_boolean: {
        auto flag = host_.boolValue(value);
        if (!flag) return fail(flag.error());
        if (*flag) {
          sink().put("true", 4);
        } else {
          sink().put("false", 5);
        }
        return {};
      }
      case napi_number: {
        auto number = host_.numberValue(value);
        if (!number) return fail(number.error());
        json::putJsonDouble(*number, sink());  // null when not finite
        return {};
      }
      case napi_string: {
        auto text = host_.stringValue(value);
        if (!text) return fail(text.error());
        putProcessedString(*text, context_, scratch_, sink());
        return {};
      }
      case napi_symbol:
      case napi_function:
      case napi_external:
        json::putJsonPlainString(kUnsupportedMarker, sink());
        return {};
      case napi_object:
        return writeObject(value, depth, isMetadata);
      default:  // undefined, null, bigint, and type codes this add-on does not know
        sink().put("null", 4);
        return {};
    }
  }

  // A value of type object is already its own object handle, so it is not coerced. An error
  // object never enters the path (nothing below it is walked), so it cannot be met again on it.
  HostStatus writeObject(napi_value object, uint64_t depth, bool isMetadata) {
    auto isError = host_.isError(object);
    if (!isError) return fail(isError.error());
    if (*isError) return writeErrorObject(host_, object, context_, out_, isMetadata);
    auto onPath = path_.contains(host_, scopes_, object);
    if (!onPath) return fail(onPath.error());
    if (*onPath) {
      json::putJsonPlainString(kCircularMarker, sink());
      return {};
    }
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
    if (*total == 0) {
      if (*isArray) {
        sink().put("[]", 2);
      } else {
        out_.closeObject(out_.openObject(isMetadata), 0);  // no members: nothing to collide
      }
      return {};
    }
    if (auto pushed = path_.push(host_, scopes_, object); !pushed) return fail(pushed.error());
    const masking::LimitedCount count = masking::limitCount(
        *total, *isArray ? masking::kMaxArrayItems : masking::kMaxObjectMembers);
    Frame frame{object, names, {}, depth + 1, *total, count.kept, 0, *isArray};
    if (*isArray) {
      sink().put('[');
    } else {
      frame.object = out_.openObject(isMetadata);
    }
    frames_.push_back(frame);
    return {};
  }

  // Write* steps may push a child frame, which can move `frames_`; they do not touch their
  // frame reference after writing the member.
  HostStatus writeItem(size_t index) {
    if (auto scoped = scopes_.beforeMember(index); !scoped) return scoped;
    Frame& frame = frames_[index];
    if (frame.next > 0) sink().put(',');
    auto item = host_.element(frame.container, frame.next++);
    if (!item) return fail(item.error());
    return writeValue(*item, frame.memberDepth, false);
  }

  HostStatus writeMember(size_t index) {
    if (auto scoped = scopes_.beforeMember(index); !scoped) return scoped;
    Frame& frame = frames_[index];
    const uint64_t depth = frame.memberDepth;
    auto name = host_.element(frame.names, frame.next++);
    if (!name) return fail(name.error());
    auto key = host_.stringValue(*name);
    if (!key) return fail(key.error());
    // Such a name cannot be passed to the host as a property name.
    if (std::memchr(key->data(), '\0', key->size()) != nullptr) {
      return hostFailure(napi_name_expected, "property name contains NUL");
    }
    // Recorded now: the next string read reuses the buffer `key` points into.
    out_.beginMember(frame.object, *key);
    // Every member is read, whatever its class: a getter runs (and may throw) under any key.
    auto value = host_.property(frame.container, *name);
    if (!value) return fail(value.error());
    const masking::KeyClass keyClass = classify(out_.lastKey(), frame, depth);
    // Only a value under a rule has its type read here; a failed read fails the conversion.
    HostStatus typeRead;
    const Treatment treatment = masking::memberTreatment(keyClass.kind, depth, context_, [&] {
      auto type = host_.typeOf(*value);
      if (!type) typeRead = fail(type.error());
      return type && *type == napi_string;
    });
    if (!typeRead) return typeRead;
    switch (treatment) {
      case Treatment::Redact:
        json::putJsonPlainString(masking::kRedacted, sink());
        return {};
      case Treatment::MaskByRule: {
        auto text = host_.stringValue(*value);
        if (!text) return fail(text.error());
        json::putJsonString(masking::maskRuleView(*text, keyClass.rule->spec, scratch_), sink());
        return {};
      }
      case Treatment::MarkDepth:
        json::putJsonPlainString(masking::kMaxDepthMarker, sink());
        return {};
      case Treatment::Walk:
        break;
    }
    return writeByKind(*value, depth, false);
  }

  // The class of the key of the member `frame` has just begun. The metadata object is met once,
  // so its keys are not worth remembering by place.
  masking::KeyClass classify(std::string_view key, const Frame& frame, uint64_t depth) {
    if (frame.object.isMetadata) return keyClasses_.classify(key, context_);
    const uint32_t position = frame.next - 1;
    if (const masking::KeyClass* known = recentKeys_.find(depth, position, key)) return *known;
    const masking::KeyClass keyClass = keyClasses_.classify(key, context_);
    recentKeys_.remember(depth, position, key, keyClass);
    return keyClass;
  }

  HostStatus finishFrame(size_t index) {
    const Frame frame = frames_[index];
    const uint32_t omitted = frame.total - frame.limit;
    if (frame.isArray) {
      if (omitted > 0) {
        sink().put(',');  // the cap keeps at least one item
        json::putJsonPlainString(masking::itemsOmittedMarker(omitted), sink());
      }
      sink().put(']');
    } else if (!out_.closeObject(frame.object, omitted)) {
      return hostFailure(napi_generic_failure, "property name listed twice");
    }
    frames_.pop_back();
    if (auto left = path_.pop(host_, scopes_); !left) return left;
    return scopes_.frameFinished(index);
  }

  // Frames of metadata this deep take no heap allocation.
  static constexpr size_t kInlineFrames = 16;

  HostValueReader host_;
  HostHandleScopes scopes_;
  HostPathSet& path_;
  const masking::MaskingContext& context_;
  masking::KeyClassCache& keyClasses_;
  masking::RecentKeyClasses recentKeys_;  // default-initialized: only its row counts are set
  masking::StringScratch& scratch_;
  serialize::MetadataWriter& out_;
  InlineStack<Frame, kInlineFrames> frames_;
};

}  // namespace

HostStatus convertHostValue(napi_env env, napi_value value, uint32_t depth, HostPathSet& path,
                            const masking::MaskingContext& context,
                            serialize::MetadataWriter& out) {
  HostValueWalk walk(env, path, context, out);
  HostStatus written = walk.run(value, depth);
  if (!written) out.abandon();
  return written;
}

}  // namespace tv::host
