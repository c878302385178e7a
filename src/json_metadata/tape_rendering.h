#pragma once
// One rendering of a JSON-metadata entry, masked while it is written from the tape.

#include <string>
#include <string_view>

#include "json_metadata/metadata_tape.h"
#include "masking/key_class_cache.h"
#include "masking/masking_context.h"
#include "masking/string_treatment.h"

namespace tv::json_metadata {

// Writes the entry text to `out`, giving the output of maskJsonValue (at depth 0) followed by
// serializeLogEntry on the tree the tape was read from. Strings that need no change are
// written straight from the metadata text. Answers whether the context's names, rules or
// patterns changed anything: when not, the raw rendering of the same tape is the same text.
bool writeTapeEntry(std::string_view level, std::string_view message, std::string_view service,
                    double timestamp, const MetadataTape& tape,
                    const masking::MaskingContext& context, masking::KeyClassCache& keyClasses,
                    masking::StringScratch& scratch, std::string& out);

}  // namespace tv::json_metadata
