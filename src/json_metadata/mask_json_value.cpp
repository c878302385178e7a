#include "json_metadata/mask_json_value.h"

#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "masking/key_classification.h"
#include "masking/markers.h"
#include "masking/string_treatment.h"
#include "serialize/limit_markers.h"

namespace tv::json_metadata {

namespace {

using json::JsonValue;
using masking::KeyClass;
using masking::MaskingContext;

// One walk for both forms. In place, every value is its own target; as a copy, the source is
// read only and each target is made from it. A container's target is sized before its
// children are queued and is never resized afterwards, so the queued pointers stay valid.
template <bool kInPlace>
class MaskWalk {
 public:
  using Source = std::conditional_t<kInPlace, JsonValue, const JsonValue>;

  explicit MaskWalk(const MaskingContext& context) : context_(context) {}

  void run(Source& source, JsonValue& target, uint64_t depth) {
    pending_.push_back({&source, &target, depth});
    while (!pending_.empty()) {
      const Step step = pending_.back();
      pending_.pop_back();
      visit(*step.source, *step.target, step.depth);
    }
  }

 private:
  struct Step {
    Source* source;
    JsonValue* target;
    uint64_t depth;
  };

  // Only containers that will be walked wait on the stack; everything else is done at once.
  void queue(Source& source, JsonValue& target, uint64_t depth) {
    if ((source.isArray() || source.isObject()) && depth <= context_.maxDepth()) {
      pending_.push_back({&source, &target, depth});
    } else {
      visit(source, target, depth);
    }
  }

  void visit(Source& source, JsonValue& target, uint64_t depth) {
    if (depth > context_.maxDepth()) {
      target = JsonValue::string(serialize::kMaxDepthMarker);
      return;
    }
    switch (source.kind()) {
      case JsonValue::Kind::String:
        if constexpr (!kInPlace) target = JsonValue::string(source.asString());
        masking::processStringValue(target.asString(), context_);
        return;
      case JsonValue::Kind::Array:
        visitArray(source, target, depth);
        return;
      case JsonValue::Kind::Object:
        visitObject(source, target, depth);
        return;
      default:  // null, booleans and numbers stay as they are
        if constexpr (!kInPlace) target = source;
        return;
    }
  }

  void visitArray(Source& source, JsonValue& target, uint64_t depth) {
    auto& items = source.asArray();
    if constexpr (!kInPlace) target = JsonValue::array(json::JsonArray(items.size()));
    json::JsonArray& targetItems = target.asArray();
    for (size_t i = 0; i < items.size(); ++i) queue(items[i], targetItems[i], depth + 1);
  }

  void visitObject(Source& source, JsonValue& target, uint64_t depth) {
    auto& members = source.asObject().members();
    if constexpr (!kInPlace) {
      json::JsonObject copy;
      copy.reserve(members.size());
      for (const json::JsonMember& member : members) copy.appendInOrder(member.key, JsonValue());
      target = JsonValue::object(std::move(copy));
    }
    json::JsonObject::Members& targetMembers = target.asObject().members();
    for (size_t i = 0; i < members.size(); ++i) {
      Source& value = members[i].value;
      JsonValue& targetValue = targetMembers[i].value;
      const KeyClass keyClass = masking::classifyKey(members[i].key, context_);
      switch (keyClass.kind) {
        case KeyClass::Kind::Sensitive:
          targetValue = JsonValue::string(masking::kRedacted);
          break;
        case KeyClass::Kind::MaskedByRule:
          targetValue = ruleMasked(value, keyClass.rule->spec);
          break;
        case KeyClass::Kind::Ordinary:
          queue(value, targetValue, depth + 1);
          break;
      }
    }
  }

  // The value under a masking-rule key; the depth limit does not apply to it.
  static JsonValue ruleMasked(Source& value, const config::MaskSpec& spec) {
    if (!value.isString()) return JsonValue::string(masking::kRedacted);
    if constexpr (kInPlace) {
      return JsonValue::string(masking::maskRuleValue(std::move(value.asString()), spec));
    } else {
      return JsonValue::string(masking::maskRuleValue(value.asString(), spec));
    }
  }

  const MaskingContext& context_;
  std::vector<Step> pending_;
};

}  // namespace

JsonValue maskJsonValue(JsonValue value, const MaskingContext& context, uint32_t depth) {
  MaskWalk<true>(context).run(value, value, depth);
  return value;
}

JsonValue maskedCopyOfJsonValue(const JsonValue& value, const MaskingContext& context,
                                uint32_t depth) {
  JsonValue masked;
  MaskWalk<false>(context).run(value, masked, depth);
  return masked;
}

}  // namespace tv::json_metadata
