#include "reference/mask_json_value.h"

#include <string>
#include <utility>
#include <vector>

#include "masking/key_classification.h"
#include "masking/markers.h"
#include "masking/member_treatment.h"
#include "masking/string_treatment.h"

namespace tv::reference {

namespace {

using json::JsonValue;
using masking::MaskingContext;
using masking::Treatment;

// Masks the tree in place, with an explicit stack of the containers still to walk. A queued
// container's parent is never resized, so the queued pointers stay valid.
class MaskWalk {
 public:
  explicit MaskWalk(const MaskingContext& context) : context_(context) {}

  void run(JsonValue& value, uint64_t depth) {
    treat(value, masking::valueTreatment(depth, context_), depth);
    while (!pending_.empty()) {
      const Step step = pending_.back();
      pending_.pop_back();
      const uint64_t memberDepth = step.depth + 1;
      if (step.value->isArray()) {
        for (JsonValue& item : step.value->asArray()) {
          treat(item, masking::valueTreatment(memberDepth, context_), memberDepth);
        }
      } else {
        for (json::JsonMember& member : step.value->asObject()) {
          const masking::KeyClass keyClass = masking::classifyKey(member.key, context_);
          const Treatment treatment = masking::memberTreatment(
              keyClass.kind, memberDepth, context_, [&] { return member.value.isString(); });
          if (treatment == Treatment::MaskByRule) {
            member.value = JsonValue::string(
                masking::maskRuleValue(std::move(member.value.asString()), keyClass.rule->spec));
          } else {
            treat(member.value, treatment, memberDepth);
          }
        }
      }
    }
  }

 private:
  struct Step {
    JsonValue* value;
    uint64_t depth;
  };

  // Scalars are done at once; containers to walk wait on the stack.
  void treat(JsonValue& value, Treatment treatment, uint64_t depth) {
    switch (treatment) {
      case Treatment::Redact:
        value = JsonValue::string(masking::kRedacted);
        return;
      case Treatment::MarkDepth:
        value = JsonValue::string(masking::kMaxDepthMarker);
        return;
      case Treatment::MaskByRule:  // handled where the rule is known
      case Treatment::Walk:
        break;
    }
    if (value.isString()) {
      masking::processStringValue(value.asString(), context_);
    } else if (value.isArray() || value.isObject()) {
      pending_.push_back({&value, depth});
    }
    // null, booleans and numbers stay as they are
  }

  const MaskingContext& context_;
  std::vector<Step> pending_;
};

}  // namespace

JsonValue maskJsonValue(JsonValue value, const MaskingContext& context, uint32_t depth) {
  MaskWalk(context).run(value, depth);
  return value;
}

}  // namespace tv::reference
