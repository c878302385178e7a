#pragma once
// One rendering of a JSON-metadata entry, masked while it is written from the tape.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "json_metadata/metadata_tape.h"
#include "masking/key_class_cache.h"
#include "masking/key_classification.h"
#include "masking/masking_context.h"
#include "masking/shape_classes.h"
#include "masking/string_treatment.h"

namespace tv::json_metadata {

// Where the raw rendering of an entry differs from its masked rendering: each span's bytes
// [maskedBegin, maskedEnd) of the masked text are text[rawBegin, rawEnd) in the raw text.
// Spans come in ascending order and do not overlap; everything between them is the same.
struct RawDifferences {
  struct Span {
    size_t maskedBegin;
    size_t maskedEnd;
    size_t rawBegin;
    size_t rawEnd;
  };
  std::vector<Span> spans;
  std::string text;

  void clear() {
    spans.clear();
    text.clear();
  }
  // Drops buffers grown far beyond a typical call, so one huge call does not pin its memory.
  void releaseLargeBuffers();
};

// The key classes of the members of objects of the tape's shapes (MetadataTape::Node::shape).
using ShapeClasses = masking::ShapeClasses<MetadataTape::kShapeLevels>;
static_assert(ShapeClasses::kNoShape == MetadataTape::kNoShape);

// What the renderings of one thread keep from call to call.
struct RenderingMemory {
  ShapeClasses masked;
  ShapeClasses raw;
};

// Writes the entry text to `out`: the entry's own members and the metadata of the tape, each
// value treated as member_treatment.h says, the metadata at depth 0. Strings that need no change
// are written straight from the metadata text. With `differences`, each value the masking touched
// is also written as the raw rendering (no names, patterns or rules) would write it, so that the
// raw text can be assembled from the masked one without a second walk.
void writeTapeEntry(std::string_view level, std::string_view message, double timestamp,
                    std::string_view service, const MetadataTape& tape,
                    const masking::MaskingContext& context, masking::KeyClassCache& keyClasses,
                    masking::StringScratch& scratch, std::string& out,
                    RawDifferences* differences = nullptr, RenderingMemory* memory = nullptr);

// The raw text, into `raw` (what it held is replaced): `masked` with each span of
// `differences` replaced by its raw bytes.
void assembleRawText(std::string_view masked, const RawDifferences& differences, std::string& raw);

}  // namespace tv::json_metadata
