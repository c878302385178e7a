#include "json_metadata/mask_json_value.h"

#include <string>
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

bool isContainer(const JsonValue& value) {
  return value.isArray() || value.isObject();
}

// Masks the tree in place, with an explicit stack of the containers still to walk. A queued
// container's parent is never resized, so the queued pointers stay valid.
class MaskWalk {
 public:
  explicit MaskWalk(const MaskingContext& context) : context_(context) {}

  void run(JsonValue& value, uint64_t depth) {
    treat(value, depth);
    while (!pending_.empty()) {
      const Step step = pending_.back();
      pending_.pop_back();
      if (step.value->isArray()) {
        for (JsonValue& item : step.value->asArray()) treat(item, step.depth + 1);
      } else {
        walkMembers(step.value->asObject(), step.depth + 1);
      }
    }
  }

 private:
  struct Step {
    JsonValue* value;
    uint64_t depth;
  };

  // Scalars are done at once; containers within the depth limit wait on the stack.
  void treat(JsonValue& value, uint64_t depth) {
    if (depth > context_.maxDepth()) {
      value = JsonValue::string(serialize::kMaxDepthMarker);
    } else if (value.isString()) {
      masking::processStringValue(value.asString(), context_);
    } else if (isContainer(value)) {
      pending_.push_back({&value, depth});
    }
    // null, booleans and numbers stay as they are
  }

  void walkMembers(json::JsonObject& object, uint64_t memberDepth) {
    for (json::JsonMember& member : object) {
      const KeyClass keyClass = masking::classifyKey(member.key, context_);
      switch (keyClass.kind) {
        case KeyClass::Kind::Sensitive:
          member.value = JsonValue::string(masking::kRedacted);
          break;
        case KeyClass::Kind::MaskedByRule:  // whatever the depth
          member.value = ruleMasked(std::move(member.value), keyClass.rule->spec);
          break;
        case KeyClass::Kind::Ordinary:
          treat(member.value, memberDepth);
          break;
      }
    }
  }

  static JsonValue ruleMasked(JsonValue value, const config::MaskSpec& spec) {
    if (!value.isString()) return JsonValue::string(masking::kRedacted);
    return JsonValue::string(masking::maskRuleValue(std::move(value.asString()), spec));
  }

  const MaskingContext& context_;
  std::vector<Step> pending_;
};

}  // namespace

JsonValue maskJsonValue(JsonValue value, const MaskingContext& context, uint32_t depth) {
  MaskWalk(context).run(value, depth);
  return value;
}

}  // namespace tv::json_metadata
