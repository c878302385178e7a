/*
 * Takes a callback's argument handles from the host and converts them one at a time, stopping at
 * the first that fails. Entry texts stay views into rooms the caller owns, and metadata text is a
 * view into a buffer of the thread, so neither may outlive its room. When a text or number cannot
 * be read, the error keeps the status of the failed read and adds what was passed instead.
 */
#include "boundary/arguments.h"

#include "base/kept_room.h"
#include "boundary/host_string.h"
#include "boundary/value_description.h"

namespace tv::boundary {

namespace {

constexpr const char* kCallInfoMessage = "Failed to initialize napi function call.";
constexpr KeptRoom kKeptMetadataRoom = KeptRoom::upTo(1 << 20);

// Describing the value can itself fail; that error, with any host exception it carries, then
// replaces the conversion error.
CallError rejectedText(napi_env env, napi_value value, napi_status readStatus) {
  auto description = valueDescription(env, value);
  if (!description) return description.error();
  return CallError{statusCodeOf(readStatus),
                   "Cannot convert the JavaScript value `" + *description + "` into native text",
                   nullptr};
}

// Names only the type, not the value. If even the type cannot be read, the error carries that
// status and an empty message.
CallError rejectedNumber(napi_env env, napi_value value, napi_status readStatus) {
  napi_valuetype type = napi_undefined;
  napi_status status = napi_typeof(env, value, &type);
  if (status != napi_ok) return CallError{statusCodeOf(status), {}, nullptr};
  return CallError{statusCodeOf(readStatus),
                   "Cannot convert a JavaScript value of type " + std::string(typeName(type)) +
                       " into a native double",
                   nullptr};
}

// The text as a view into `room`, valid until the room's next read.
CallResult<std::string_view> readTextInto(napi_env env, napi_value value,
                                          host::HostStringBuffer& room) {
  auto read = host::readHostStringInto(env, value, room);
  if (!read) return fail(rejectedText(env, value, read.error()));
  return *read;
}

}  // namespace

CallResult<ArgumentSlots> readCallArguments(napi_env env, napi_callback_info info,
                                            size_t slotCount) {
  ArgumentSlots slots{};
  // The host takes `count` as the room it may fill, so it is capped at the array's size: a
  // `slotCount` of 8 becomes 5. With 1, the host fills slot 0 and the other four stay null
  // handles, not undefined.
  size_t count = slotCount < kMaxArgumentSlots ? slotCount : kMaxArgumentSlots;
  napi_value receiver = nullptr;
  napi_status status = napi_get_cb_info(env, info, &count, slots.data(), &receiver, nullptr);
  if (status != napi_ok) return callFailure(status, kCallInfoMessage);
  return slots;
}

CallResult<std::string> readTextArgument(napi_env env, napi_value value) {
  host::InlineHostStringBuffer room;
  auto text = readTextInto(env, value, room);
  if (!text) return fail(text.error());
  // Copied, because the room ends with this function and a view into it would dangle.
  return std::string(*text);
}

CallResult<double> readNumberArgument(napi_env env, napi_value value) {
  double number = 0;
  // The host does not coerce here: the string "5" fails as a non-number, while NaN and the
  // infinities pass.
  napi_status status = napi_get_value_double(env, value, &number);
  if (status != napi_ok) return fail(rejectedNumber(env, value, status));
  return number;
}

CallResult<EntryArguments> readEntryArguments(napi_env env, napi_callback_info info,
                                              EntryTextRooms& rooms) {
  auto slots = readCallArguments(env, info, kMaxArgumentSlots);
  if (!slots) return fail(slots.error());

  EntryArguments arguments;
  // The slot order decides which error the caller sees: if both level and timestamp are wrong,
  // level is reported.
  auto level = readTextInto(env, (*slots)[0], rooms.level);
  if (!level) return fail(level.error());
  arguments.level = *level;
  auto message = readTextInto(env, (*slots)[1], rooms.message);
  if (!message) return fail(message.error());
  arguments.message = *message;
  auto timestamp = readNumberArgument(env, (*slots)[2]);
  if (!timestamp) return fail(timestamp.error());
  arguments.timestamp = *timestamp;
  auto service = readTextInto(env, (*slots)[3], rooms.service);
  if (!service) return fail(service.error());
  arguments.service = *service;
  arguments.metadata = (*slots)[4];
  return arguments;
}

CallResult<JsonEntryArguments> readJsonEntryArguments(napi_env env, napi_callback_info info,
                                                      EntryTextRooms& rooms) {
  auto entry = readEntryArguments(env, info, rooms);
  if (!entry) return fail(entry.error());
  // The room outlives the call, so it is trimmed before the read; trimming afterwards could
  // invalidate the view returned below.
  thread_local HostTextRoom room;
  // One huge text does not pin its buffers for the rest of the thread's life.
  keepRoom(room.units, kKeptMetadataRoom);
  keepRoom(room.bytes, kKeptMetadataRoom);
  auto metadataText = readHostStringInto(env, entry->metadata, room);
  // Metadata must be a string here: an omitted slot holds undefined and fails the call.
  if (!metadataText) return fail(rejectedText(env, entry->metadata, metadataText.error()));
  // Moving the entry leaves its views intact, since they point into the caller's `rooms`.
  return JsonEntryArguments{std::move(entry).value(), *metadataText};
}

}  // namespace tv::boundary
