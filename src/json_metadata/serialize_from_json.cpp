#include "json_metadata/serialize_from_json.h"

#include "base/kept_room.h"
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
  masking::KeyClassCache keyClasses;  // both keyed by the context's classesKey
  masking::StringScratch scratch;
  RawDifferences rawDifferences;
  RenderingMemory rendering;
  std::string entry;       // the single rendering's text, handed out as a view
  std::string dualMasked;  // the dual rendering's texts, handed out as views
  std::string dualRaw;
};

CallBuffers& callBuffers() {
  thread_local CallBuffers buffers;
  return buffers;
}

bool readTape(MetadataTape& tape, std::string_view metadataText) {
  return tape.read(metadataText, masking::kMaxObjectMembers, masking::kMaxArrayItems);
}

// The kept entry buffer may have up to four times a call's own room.
constexpr KeptRoom kKeptEntryRoom = KeptRoom::timesUsed(4);

// Room for the whole entry in most calls, so the writer's buffer grows (and is copied) only
// when masking lengthens the text: the fixed members, the entry's own texts and about as much
// as the metadata text.
size_t entryRoom(std::string_view level, std::string_view message, std::string_view service,
                 std::string_view metadataText) {
  return serialize::kInitialEntryCapacity + level.size() + message.size() + service.size() +
         metadataText.size();
}

// Empties `out` with room for an entry of `room` bytes. The writer's first growth takes, and
// fills, all the room its buffer has, so room far beyond this entry's (kept from a larger
// entry, or a huge one) is given back first.
void prepareEntryBuffer(std::string& out, size_t room) {
  keepRoom(out, kKeptEntryRoom, room);
  out.clear();
  out.reserve(room);
}

}  // namespace

std::string_view serializeFromJson(std::string_view level, std::string_view message,
                                   double timestamp, std::string_view service,
                                   std::string_view metadataText,
                                   const masking::MaskingContext& context) {
  CallBuffers& buffers = callBuffers();
  std::string& out = buffers.entry;
  prepareEntryBuffer(out, entryRoom(level, message, service, metadataText));
  if (!readTape(buffers.tape, metadataText)) return kInvalidMetadataText;
  writeTapeEntry(level, message, timestamp, service, buffers.tape, context, buffers.keyClasses,
                 buffers.scratch, out, nullptr, &buffers.rendering);
  buffers.tape.releaseLargeBuffers();
  return out;
}

DualTexts serializeFromJsonDual(std::string_view level, std::string_view message, double timestamp,
                                std::string_view service, std::string_view metadataText,
                                const masking::MaskingContext& context) {
  // One object returned on every path, so it is made where the caller wants it: a copy made
  // at the return reads it back in wider pieces than it was written in, and stalls on that.
  DualTexts texts{kInvalidMetadataText, std::nullopt};
  CallBuffers& buffers = callBuffers();
  std::string& masked = buffers.dualMasked;
  const size_t room = entryRoom(level, message, service, metadataText);
  prepareEntryBuffer(masked, room);
  if (!readTape(buffers.tape, metadataText)) return texts;
  // Read and limited once, and written once: the raw text is the masked one with the values
  // the masking changed written as the raw rendering writes them.
  RawDifferences& differences = buffers.rawDifferences;
  differences.clear();
  writeTapeEntry(level, message, timestamp, service, buffers.tape, context, buffers.keyClasses,
                 buffers.scratch, masked, &differences, &buffers.rendering);
  texts.masked = masked;
  if (!differences.spans.empty()) {
    prepareEntryBuffer(buffers.dualRaw, room);
    assembleRawText(masked, differences, buffers.dualRaw);
    texts.distinctRaw = buffers.dualRaw;
  }
  buffers.tape.releaseLargeBuffers();
  differences.releaseLargeBuffers();
  return texts;
}

}  // namespace tv::json_metadata
