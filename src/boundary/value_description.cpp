/*
 * Builds the text that names a rejected argument in an error message. The host's type code picks
 * the route: booleans and numbers are coerced to text, objects go through JSON.stringify,
 * functions give their name, and other types yield the type name alone. A host call that fails on
 * the way ends the description with a CallError. An exception raised by JSON.stringify travels in
 * that error as a reference, which throwCallError releases.
 */
#include "boundary/value_description.h"

#include "boundary/host_string.h"

namespace tv::boundary {

namespace {

CallResult<std::string> coercedText(napi_env env, napi_value value) {
  napi_value text = nullptr;
  napi_status status = napi_coerce_to_string(env, value, &text);
  if (status != napi_ok) return callFailure(status);
  auto bytes = readHostString(env, text);
  if (!bytes) return callFailure(bytes.error());
  return std::move(bytes).value();
}

// The exception JSON.stringify raised, taken from the host and kept by reference so the
// caller receives that very value; its string form is the message for non-error values.
CallError caughtException(napi_env env, napi_status callStatus) {
  bool pending = false;
  napi_value exception = nullptr;
  if (napi_is_exception_pending(env, &pending) != napi_ok || !pending ||
      napi_get_and_clear_last_exception(env, &exception) != napi_ok) {
    // With no exception to take, the status of the failed call itself becomes the error, without
    // message or reference.
    return CallError{statusCodeOf(callStatus), {}, nullptr};
  }
  CallError error{StatusCode::GenericFailure, {}, nullptr};
  // The exception was cleared above, which the coercion below needs: Node-API refuses to run
  // script while one is pending. The reference keeps the value alive after the callback's local
  // handles are gone.
  napi_create_reference(env, exception, 1, &error.hostException);
  auto message = coercedText(env, exception);
  // When the coercion fails the message stays empty, and the error still carries the reference.
  if (message) error.message = std::move(message).value();
  return error;
}

// Looks the function up afresh on each call, so a script that has replaced JSON.stringify gets its
// replacement run. The first failing step skips the later ones, and its status is the one
// reported.
CallResult<napi_value> globalJsonStringify(napi_env env) {
  napi_value global = nullptr;
  napi_value json = nullptr;
  napi_value stringify = nullptr;
  napi_status status = napi_get_global(env, &global);
  if (status == napi_ok) status = napi_get_named_property(env, global, "JSON", &json);
  if (status == napi_ok) status = napi_get_named_property(env, json, "stringify", &stringify);
  if (status != napi_ok) return callFailure(status);
  return stringify;
}

CallResult<std::string> jsonText(napi_env env, napi_value value) {
  auto stringify = globalJsonStringify(env);
  if (!stringify) return fail(stringify.error());
  napi_value receiver = nullptr;
  napi_value result = nullptr;
  napi_status status = napi_get_undefined(env, &receiver);
  if (status != napi_ok) return callFailure(status);
  status = napi_call_function(env, receiver, *stringify, 1, &value, &result);
  if (status != napi_ok) return fail(caughtException(env, status));

  napi_valuetype resultType = napi_undefined;
  status = napi_typeof(env, result, &resultType);
  if (status != napi_ok) return callFailure(status);
  // JSON.stringify gives undefined rather than text for some objects, such as one whose toJSON
  // returns undefined.
  if (resultType == napi_undefined) return callFailure(napi_string_expected);
  auto bytes = readHostString(env, result);
  if (!bytes) return callFailure(bytes.error());
  return std::move(bytes).value();
}

CallResult<std::string> functionName(napi_env env, napi_value function) {
  napi_value name = nullptr;
  napi_status status = napi_get_named_property(env, function, "name", &name);
  if (status != napi_ok) return callFailure(status);
  auto text = readHostString(env, name);
  // A name that is not a string (a static `name` member, say) counts as no name.
  if (!text || text->empty()) return std::string("anonymous");
  return std::move(text).value();
}

}  // namespace

std::string_view typeName(napi_valuetype type) {
  switch (type) {
    case napi_undefined:
      return "Undefined";
    case napi_null:
      return "Null";
    case napi_boolean:
      return "Boolean";
    case napi_number:
      return "Number";
    case napi_string:
      return "String";
    case napi_symbol:
      return "Symbol";
    case napi_object:
      return "Object";
    case napi_function:
      return "Function";
    case napi_external:
      return "External";
    default:
      return "Unknown";
  }
}

CallResult<std::string> valueDescription(napi_env env, napi_value value) {
  napi_valuetype type = napi_undefined;
  napi_status status = napi_typeof(env, value, &type);
  if (status != napi_ok) return callFailure(status);

  switch (type) {
    case napi_boolean:
    case napi_number: {
      auto text = coercedText(env, value);
      if (!text) return text;
      // The value true gives "Boolean true ", trailing space included.
      return std::string(typeName(type)) + " " + *text + " ";
    }
    // The host reports arrays as objects too, so [1,2] becomes "Object [1,2]".
    case napi_object: {
      auto text = jsonText(env, value);
      if (!text) return text;
      return "Object " + *text;
    }
    case napi_function: {
      auto name = functionName(env, value);
      if (!name) return name;
      return "function " + *name + "(..) ";
    }
    // Strings land here as well: the text of a rejected string stays out of the message, which
    // says just "String".
    default:
      return std::string(typeName(type));
  }
}

}  // namespace tv::boundary
