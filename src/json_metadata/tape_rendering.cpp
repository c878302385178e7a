#include "json_metadata/tape_rendering.h"

#include <cstdint>
#include <cstring>
#include <optional>

#include "json/json_writer.h"
#include "json_metadata/buffer_release.h"
#include "masking/markers.h"
#include "masking/member_treatment.h"
#include "masking/size_limits.h"
#include "serialize/log_entry.h"

namespace tv::json_metadata {

namespace {

using masking::KeyClass;
using masking::Treatment;
using Kind = MetadataTape::Kind;
using Node = MetadataTape::Node;

using LevelClasses = ShapeClasses::Level;

// Writes the tape as its tree would be written after masking: each value treated as
// member_treatment.h says. Nesting is bounded by the reader's limit (kMaxMetadataNesting), so
// plain recursion is safe.
class TapeRendering {
 public:
  TapeRendering(const MetadataTape& tape, const masking::MaskingContext& context,
                masking::KeyClassCache& keyClasses, masking::StringScratch& scratch,
                json::JsonSink& sink, LevelClasses* levelClasses)
      : tape_(tape),
        context_(context),
        keyClasses_(keyClasses),
        scratch_(scratch),
        sink_(sink),
        levelClasses_(levelClasses) {}

  // From now on, each value this (masked) rendering changes is also written by `raw`, a
  // rendering of the same tape under the raw context, and the pair of spans is recorded.
  void recordRawDifferences(TapeRendering& raw, RawDifferences& differences) {
    raw_ = &raw;
    differences_ = &differences;
  }

  void value(uint32_t index, uint64_t depth) {
    if (masking::valueTreatment(depth, context_) == Treatment::MarkDepth) {
      json::putJsonString(masking::kMaxDepthMarker, sink_);
      return;
    }
    valueByKind(index, tape_.node(index), depth);
  }

  // A value within the depth limit; `node` is the one at `index`.
  void valueByKind(uint32_t index, const Node& node, uint64_t depth) {
    switch (node.kind) {
      case Kind::Null:
        sink_.put("null", 4);
        break;
      case Kind::Bool:
        if (node.boolValue) {
          sink_.put("true", 4);
        } else {
          sink_.put("false", 5);
        }
        break;
      case Kind::Int:
        json::putJsonInteger(node.intValue, sink_);
        break;
      case Kind::Uint:
        json::putJsonInteger(node.uintValue, sink_);
        break;
      case Kind::Double:
        json::putJsonDouble(node.doubleValue, sink_);
        break;
      case Kind::String:
      case Kind::Key:
        ordinaryString(tape_.text(node), isPlain(node));
        break;
      case Kind::Array:
        array(index, node, depth);
        break;
      case Kind::Object:
        object(node, depth);
        break;
    }
  }

  // The members of an object at nesting `level`, in order, each handed to
  // `emit(key, valueIndex, marker, keyClass)`; the "_truncated" entry comes with valueIndex 0
  // and its marker text.
  template <typename Emit>
  void forEachMember(const Node& object, uint64_t level, Emit&& emit) {
    const uint32_t* order = tape_.memberOrder(object);
    // Objects of the shape last met at their level take its members' classes.
    LevelClasses* const known = object.shape != MetadataTape::kNoShape &&
                                        level < MetadataTape::kShapeLevels &&
                                        object.count <= MetadataTape::kMaxShapeKeys
                                    ? &levelClasses_[level]
                                    : nullptr;
    if (known && known->shape == object.shape && known->omitted == object.omitted) {
      forEachMemberClassed(object, order, emit,
                           [known](std::string_view, uint32_t i) { return known->classes[i]; });
      return;
    }
    if (!known) {
      forEachMemberClassed(object, order, emit, [this](std::string_view key, uint32_t) {
        return keyClasses_.classify(key, context_);
      });
      return;
    }
    known->shape = MetadataTape::kNoShape;  // valid once complete
    if (known->classes.size() < object.count) known->classes.resize(object.count);
    forEachMemberClassed(object, order, emit, [this, known](std::string_view key, uint32_t i) {
      const KeyClass keyClass = keyClasses_.classify(key, context_);
      known->classes[i] = keyClass;
      return keyClass;
    });
    known->shape = object.shape;
    known->omitted = object.omitted;
  }

  // forEachMember with each member's class from `classOf(key, position)`.
  template <typename Emit, typename ClassOf>
  void forEachMemberClassed(const Node& object, const uint32_t* order, Emit& emit,
                            ClassOf&& classOf) {
    for (uint32_t i = 0; i < object.count; ++i) {
      if (order[i] == MetadataTape::kTruncatedEntry) {
        const std::string marker = masking::keysOmittedMarker(object.omitted);
        emit(masking::kTruncatedKey, 0, &marker, classOf(masking::kTruncatedKey, i));
      } else {
        const std::string_view key = tape_.text(tape_.node(order[i]));
        emit(key, order[i] + 1, nullptr, classOf(key, i));
      }
    }
  }

  // A member's value by its key's class; `marker` stands in for the value node when set.
  void memberValue(uint32_t valueIndex, const std::string* marker, KeyClass keyClass,
                   uint64_t depth) {
    const Treatment treatment = masking::memberTreatment(keyClass.kind, depth, context_, [&] {
      return marker || tape_.node(valueIndex).kind == Kind::String;
    });
    switch (treatment) {
      case Treatment::Walk:
        if (marker) {
          ordinaryString(*marker, false);
        } else {
          valueByKind(valueIndex, tape_.node(valueIndex), depth);
        }
        return;
      case Treatment::MarkDepth:
        json::putJsonString(masking::kMaxDepthMarker, sink_);
        return;
      case Treatment::Redact:
      case Treatment::MaskByRule:
        break;
    }
    const size_t maskedBegin = sink_.size();
    if (treatment == Treatment::Redact) {
      json::putJsonString(masking::kRedacted, sink_);
    } else {
      const std::string_view text =
          marker ? std::string_view(*marker) : tape_.text(tape_.node(valueIndex));
      json::putJsonString(masking::maskRuleView(text, keyClass.rule->spec, scratch_), sink_);
    }
    if (raw_) {
      recordRawDifference(maskedBegin,
                          [&] { raw_->ordinaryMemberValue(valueIndex, marker, depth); });
    }
  }

  // The key of a member handed out by forEachMember: its node directly precedes the value.
  bool keyIsPlain(uint32_t valueIndex, const std::string* marker) const {
    return !marker && isPlain(tape_.node(valueIndex - 1));
  }

 private:
  // A text that lies in the metadata text itself is a string written there without escapes,
  // and JSON allows no '"', '\\' or control byte unescaped in a string.
  static bool isPlain(const Node& node) { return !node.inArena; }

  // A member value as an Ordinary key has it: what the raw rendering writes for every member.
  void ordinaryMemberValue(uint32_t valueIndex, const std::string* marker, uint64_t depth) {
    if (marker) {
      markerString(*marker, depth);
    } else {
      value(valueIndex, depth);
    }
  }

  // Escape stripping, redaction and the cut only ever remove bytes or add plain ones, so a
  // plain text stays plain.
  void ordinaryString(std::string_view text, bool plain) {
    const uint64_t replacementsBefore = scratch_.patternReplacements;
    const size_t maskedBegin = sink_.size();
    const std::string_view treated = masking::processStringView(text, context_, scratch_);
    if (plain) {
      json::putJsonPlainString(treated, sink_);
    } else {
      json::putJsonString(treated, sink_);
    }
    if (raw_ && scratch_.patternReplacements != replacementsBefore) {
      recordRawDifference(maskedBegin, [&] { raw_->ordinaryString(text, plain); });
    }
  }

  // A marker the limits added, treated as a string value at `depth`.
  void markerString(std::string_view marker, uint64_t depth) {
    if (masking::valueTreatment(depth, context_) == Treatment::MarkDepth) {
      json::putJsonString(masking::kMaxDepthMarker, sink_);
    } else {
      ordinaryString(marker, false);
    }
  }

  // The masked bytes written since `maskedBegin` differ from what the raw rendering writes,
  // which `writeRaw` has the raw twin write now.
  template <typename WriteRaw>
  void recordRawDifference(size_t maskedBegin, WriteRaw&& writeRaw) {
    const size_t rawBegin = raw_->sink_.size();
    writeRaw();
    differences_->spans.push_back({maskedBegin, sink_.size(), rawBegin, raw_->sink_.size()});
  }

  void array(uint32_t index, const Node& node, uint64_t depth) {
    const uint32_t written = node.count - static_cast<uint32_t>(node.omitted);
    if (written == 0 && node.omitted == 0) {
      sink_.put("[]", 2);
      return;
    }
    sink_.put('[');
    uint32_t item = index + 1;
    for (uint32_t i = 0; i < written; ++i) {
      if (i > 0) sink_.put(',');
      value(item, depth + 1);
      item = tape_.node(item).end;
    }
    if (node.omitted != 0) {
      if (written > 0) sink_.put(',');
      markerString(masking::itemsOmittedMarker(node.omitted), depth + 1);
    }
    sink_.put(']');
  }

  void object(const Node& node, uint64_t depth) {
    if (node.count == 0) {
      sink_.put("{}", 2);
      return;
    }
    sink_.put('{');
    bool first = true;
    forEachMember(node, depth,
                  [&](std::string_view key, uint32_t valueIndex, const std::string* marker,
                      KeyClass keyClass) {
                    json::putJsonMemberKey(key, keyIsPlain(valueIndex, marker), first, sink_);
                    first = false;
                    memberValue(valueIndex, marker, keyClass, depth + 1);
                  });
    sink_.put('}');
  }

  const MetadataTape& tape_;
  const masking::MaskingContext& context_;
  masking::KeyClassCache& keyClasses_;
  masking::StringScratch& scratch_;
  json::JsonSink& sink_;
  LevelClasses* levelClasses_;  // MetadataTape::kShapeLevels of them
  TapeRendering* raw_ = nullptr;
  RawDifferences* differences_ = nullptr;
};

}  // namespace

void writeTapeEntry(std::string_view level, std::string_view message, double timestamp,
                    std::string_view service, const MetadataTape& tape,
                    const masking::MaskingContext& context, masking::KeyClassCache& keyClasses,
                    masking::StringScratch& scratch, std::string& out, RawDifferences* differences,
                    RenderingMemory* memory) {
  json::JsonSink sink(out);
  serialize::LogEntryWriter entry(level, message, timestamp, service, sink);
  RenderingMemory callMemory;  // for callers that keep none
  if (!memory) memory = &callMemory;
  TapeRendering rendering(tape, context, keyClasses, scratch, sink,
                          memory->masked.levelsFor(context));

  const masking::MaskingContext rawContext = masking::MaskingContext::raw(*context.config);
  std::optional<json::JsonSink> rawSink;
  std::optional<TapeRendering> rawRendering;
  if (differences) {
    rawSink.emplace(differences->text);
    rawRendering.emplace(tape, rawContext, keyClasses, scratch, *rawSink,
                         memory->raw.levelsFor(rawContext));
    rendering.recordRawDifferences(*rawRendering, *differences);
  }

  if (!tape.isNull()) {
    const Node& root = tape.node(0);
    if (root.kind == Kind::Object) {
      // The metadata object is at depth 0, so its members are at depth 1.
      rendering.forEachMember(
          root, 0,
          [&](std::string_view key, uint32_t valueIndex, const std::string* marker,
              KeyClass keyClass) {
            if (entry.beginMember(key, rendering.keyIsPlain(valueIndex, marker))) {
              rendering.memberValue(valueIndex, marker, keyClass, 1);
            }
          });
    } else if (root.kind != Kind::Null && entry.beginMember("metadata")) {
      rendering.value(0, 0);
    }
  }
  entry.finish();
}

void RawDifferences::releaseLargeBuffers() {
  keepRoom(text, kKeptBytes);
  keepRoom(spans, kKeptBytes);
}

void assembleRawText(std::string_view masked, const RawDifferences& differences, std::string& raw) {
  size_t size = masked.size();
  for (const RawDifferences::Span& span : differences.spans) {
    size = size - (span.maskedEnd - span.maskedBegin) + (span.rawEnd - span.rawBegin);
  }
  raw.resize(size);
  char* o = raw.data();
  const auto copy = [&o](const char* from, size_t count) {
    std::memcpy(o, from, count);
    o += count;
  };
  size_t copied = 0;
  for (const RawDifferences::Span& span : differences.spans) {
    copy(masked.data() + copied, span.maskedBegin - copied);
    copy(differences.text.data() + span.rawBegin, span.rawEnd - span.rawBegin);
    copied = span.maskedEnd;
  }
  copy(masked.data() + copied, masked.size() - copied);
}

}  // namespace tv::json_metadata
