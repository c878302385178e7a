#include "json_metadata/serialize_from_json.h"

#include "json_metadata/metadata_tape.h"
#include "json_metadata/tape_rendering.h"
#include "masking/masking_context.h"
#include "masking/size_limits.h"
#include "serialize/log_entry.h"

namespace tv::json_metadata {

namespace {

// The buffers one thread reuses from call to call: after the first few calls, a call
// allocates only its result and the texts it changes.
struct CallBuffers {
  MetadataTape tape;
  masking::KeyClassCache keyClasses;  // the configurations in force live as long as the process
  masking::StringScratch scratch;
  RawDifferences rawDifferences;
  RenderingMemory rendering;  // for the configurations in force, which live as long
};

CallBuffers& callBuffers() {
  thread_local CallBuffers buffers;
  return buffers;
}

bool readTape(MetadataTape& tape, std::string_view metadataText) {
  return tape.read(metadataText, masking::kMaxObjectMembers, masking::kMaxArrayItems);
}

// Room for the whole entry in most calls, so the writer's buffer grows (and is copied) only
// when masking lengthens the text: the fixed members, the entry's own texts and about as much
// as the metadata text.
std::string entryBuffer(std::string_view level, std::string_view message, std::string_view service,
                        std::string_view metadataText) {
  std::string out;
  out.reserve(serialize::kInitialEntryCapacity + level.size() + message.size() + service.size() +
              metadataText.size());
  return out;
}

}  // namespace

std::string serializeFromJson(std::string_view level, std::string_view message, double timestamp,
                              std::string_view service, std::string_view metadataText,
                              const masking::MaskingContext& context) {
  CallBuffers& buffers = callBuffers();
  if (!readTape(buffers.tape, metadataText)) return std::string(kInvalidMetadataText);
  std::string out = entryBuffer(level, message, service, metadataText);
  writeTapeEntry(level, message, timestamp, service, buffers.tape, context, buffers.keyClasses,
                 buffers.scratch, out, nullptr, &buffers.rendering);
  buffers.tape.releaseLargeBuffers();
  return out;
}

DualTexts serializeFromJsonDual(std::string_view level, std::string_view message, double timestamp,
                                std::string_view service, std::string_view metadataText,
                                const masking::MaskingContext& context) {
  CallBuffers& buffers = callBuffers();
  if (!readTape(buffers.tape, metadataText)) {
    return {std::string(kInvalidMetadataText), std::nullopt};
  }
  // Read and limited once, and written once: the raw text is the masked one with the values
  // the masking changed written as the raw rendering writes them.
  DualTexts texts{entryBuffer(level, message, service, metadataText), std::nullopt};
  RawDifferences& differences = buffers.rawDifferences;
  differences.clear();
  writeTapeEntry(level, message, timestamp, service, buffers.tape, context, buffers.keyClasses,
                 buffers.scratch, texts.masked, &differences, &buffers.rendering);
  if (!differences.spans.empty()) texts.distinctRaw = assembleRawText(texts.masked, differences);
  buffers.tape.releaseLargeBuffers();
  differences.releaseLargeBuffers();
  return texts;
}

}  // namespace tv::json_metadata
