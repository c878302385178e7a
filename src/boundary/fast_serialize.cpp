/*
 * Serializes an entry whose metadata is a live host value. The leading slots are read first, then
 * the metadata is converted into its own buffer, and last the whole entry is composed from both
 * and returned as host text.
 */
#include "boundary/arguments.h"
#include "boundary/callbacks.h"
#include "boundary/results.h"
#include "config/config_in_force.h"
#include "host/host_path_set.h"
#include "host/host_value_conversion.h"
#include "masking/masking_context.h"
#include "serialize/log_entry.h"
#include "serialize/metadata_writer.h"

namespace tv::boundary {

napi_value fast_serialize(napi_env env, napi_callback_info info) {
  EntryTextRooms rooms;
  auto arguments = readEntryArguments(env, info, rooms);
  if (!arguments) return settleCall(env, arguments.error());
  const EntryArguments& entry = *arguments;
  const auto context = masking::MaskingContext::masked(config::currentConfig());
  serialize::EntryBuffers buffers;
  {
    host::HostPathSet path;
    // Unreadable metadata is logged as no metadata; a host exception stays pending.
    static_cast<void>(
        host::convertHostValue(env, entry.metadata, 0, path, context, buffers.metadata()));
  }
  // Runs whether or not the conversion succeeded, using what the metadata buffer then holds; only
  // a failed argument read ends the call early.
  serialize::writeLogEntry(entry.level, entry.message, entry.timestamp, entry.service,
                           buffers.metadata(), buffers.entry());
  return settleCall(env, returnText(env, buffers.entry()));
}

}  // namespace tv::boundary
