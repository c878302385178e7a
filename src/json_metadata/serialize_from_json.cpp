#include "json_metadata/serialize_from_json.h"

#include "config/config_in_force.h"
#include "json_metadata/metadata_tape.h"
#include "json_metadata/tape_rendering.h"
#include "masking/masking_context.h"
#include "serialize/limit_markers.h"
#include "serialize/log_entry.h"

namespace tv::json_metadata {

namespace {

// The buffers one thread reuses from call to call: after the first few calls, a call
// allocates only its result and the texts it changes.
struct CallBuffers {
  MetadataTape tape;
  masking::KeyClassCache keyClasses;  // the configurations in force live as long as the process
  masking::StringScratch scratch;
};

CallBuffers& callBuffers() {
  thread_local CallBuffers buffers;
  return buffers;
}

bool readTape(MetadataTape& tape, std::string_view metadataText) {
  return tape.read(metadataText, serialize::kMaxObjectMembers, serialize::kMaxArrayItems);
}

// The entry is usually about as long as the metadata text.
std::string entryBuffer(std::string_view metadataText) {
  std::string out;
  out.reserve(serialize::kInitialEntryCapacity + metadataText.size());
  return out;
}

}  // namespace

std::string serializeFromJson(std::string level, std::string message, double timestamp,
                              std::string service, std::string_view metadataText) {
  const masking::MaskingContext context = masking::MaskingContext::masked(config::currentConfig());
  CallBuffers& buffers = callBuffers();
  if (!readTape(buffers.tape, metadataText)) return std::string(kInvalidMetadataText);
  std::string out = entryBuffer(metadataText);
  writeTapeEntry(level, message, service, timestamp, buffers.tape, context, buffers.keyClasses,
                 buffers.scratch, out);
  buffers.tape.releaseLargeBuffers();
  return out;
}

DualTexts serializeFromJsonDual(std::string level, std::string message, double timestamp,
                                std::string service, std::string_view metadataText) {
  const config::CompiledConfig& config = config::currentConfig();
  const masking::MaskingContext maskedContext = masking::MaskingContext::masked(config);
  const masking::MaskingContext rawContext = masking::MaskingContext::raw(config);
  CallBuffers& buffers = callBuffers();
  if (!readTape(buffers.tape, metadataText)) {
    return {std::string(kInvalidMetadataText), std::string(kInvalidMetadataText)};
  }
  // Read and limited once; each rendering is masked while it is written. Where the masked
  // rendering met no sensitive name, masking rule or pattern match, the raw one is the same.
  DualTexts texts{entryBuffer(metadataText), std::string()};
  const bool maskingApplied =
      writeTapeEntry(level, message, service, timestamp, buffers.tape, maskedContext,
                     buffers.keyClasses, buffers.scratch, texts.masked);
  if (maskingApplied) {
    texts.raw = entryBuffer(metadataText);
    writeTapeEntry(level, message, service, timestamp, buffers.tape, rawContext, buffers.keyClasses,
                   buffers.scratch, texts.raw);
  } else {
    texts.raw = texts.masked;
  }
  buffers.tape.releaseLargeBuffers();
  return texts;
}

}  // namespace tv::json_metadata
