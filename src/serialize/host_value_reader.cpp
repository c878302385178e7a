/*
 * Turns single Node-API calls into results that hold either the output value or a HostFailure with
 * the status and the name of the call. The call fills a local variable, which is copied into the
 * result only once the status is known to be napi_ok. Calls that hand back a napi_value go through
 * `counted`, which also raises handlesCreated_; the others use `checked` alone. Strings take
 * another path: they are read into the one buffer the reader owns and then checked as UTF-8.
 */
#include "serialize/host_value_reader.h"

#include "unicode/utf8.h"

namespace tv::serialize {

namespace {

// Called as checked(napi_call(..., &result), result, step): `result` is bound by reference, so
// it is read after the call has filled it.
template <typename T>
HostResult<T> checked(napi_status status, const T& result, std::string_view step) {
  if (status != napi_ok) return hostFailure(status, step);
  return result;
}

}  // namespace

HostValueReader::HostValueReader(napi_env env) : env_(env) {}

// `handle` is a reference here too: by value it could be copied while still null, since the order
// in which arguments are evaluated is not fixed.
HostResult<napi_value> HostValueReader::counted(napi_status status, const napi_value& handle,
                                                std::string_view step) {
  auto result = checked(status, handle, step);
  // A failed call adds nothing, so a getter that throws leaves the count as it was.
  if (result) ++handlesCreated_;
  return result;
}

HostResult<napi_valuetype> HostValueReader::typeOf(napi_value value) {
  napi_valuetype type = napi_undefined;
  return checked(napi_typeof(env_, value, &type), type, "napi_typeof");
}

HostResult<bool> HostValueReader::boolValue(napi_value value) {
  bool result = false;
  return checked(napi_get_value_bool(env_, value, &result), result, "napi_get_value_bool");
}

// NaN and the infinities come back as successes; convertByKind turns them into null.
HostResult<double> HostValueReader::numberValue(napi_value value) {
  double result = 0;
  return checked(napi_get_value_double(env_, value, &result), result, "napi_get_value_double");
}

// Nothing is copied from the old room, so the string must be read again afterwards, and views into
// a former heap block dangle. heap_ is set first because useRoom needs the new block's address.
void HostValueReader::StringBuffer::enlarge(size_t minimumSize) {
  heap_ = std::make_unique_for_overwrite<char[]>(minimumSize);
  useRoom(heap_.get(), minimumSize);
}

HostResult<std::string_view> HostValueReader::stringValue(napi_value value) {
  auto read = readHostStringInto(env_, value, stringBuffer_);
  if (!read) return hostFailure(read.error(), "napi_get_value_string_utf8");
  std::string_view text = *read;
  // The host writes valid UTF-8 (lone surrogates become U+FFFD), so this check passes at the
  // speed of its ASCII scan.
  if (!unicode::isValidUtf8(text)) {
    // The host call itself succeeded, so there is no failing status to pass on.
    return hostFailure(napi_generic_failure, "string is not valid UTF-8");
  }
  return text;
}

HostResult<bool> HostValueReader::isError(napi_value value) {
  bool result = false;
  return checked(napi_is_error(env_, value, &result), result, "napi_is_error");
}

HostResult<bool> HostValueReader::isArray(napi_value value) {
  bool result = false;
  return checked(napi_is_array(env_, value, &result), result, "napi_is_array");
}

HostResult<uint32_t> HostValueReader::arrayLength(napi_value array) {
  uint32_t length = 0;
  return checked(napi_get_array_length(env_, array, &length), length, "napi_get_array_length");
}

HostResult<bool> HostValueReader::strictEquals(napi_value a, napi_value b) {
  bool result = false;
  return checked(napi_strict_equals(env_, a, b, &result), result, "napi_strict_equals");
}

// A hole in an array gives a handle to undefined, not a failure.
HostResult<napi_value> HostValueReader::element(napi_value array, uint32_t index) {
  napi_value item = nullptr;
  return counted(napi_get_element(env_, array, index, &item), item, "napi_get_element");
}

// This can run a getter or proxy trap, so script may change the object between two reads.
HostResult<napi_value> HostValueReader::property(napi_value object, napi_value key) {
  napi_value value = nullptr;
  return counted(napi_get_property(env_, object, key, &value), value, "napi_get_property");
}

HostResult<napi_value> HostValueReader::namedProperty(napi_value object, const char* name) {
  napi_value value = nullptr;
  return counted(napi_get_named_property(env_, object, name, &value), value,
                 "napi_get_named_property");
}

// Integer keys are listed as strings, so stringValue can read each name; inherited enumerable
// names are listed too.
HostResult<napi_value> HostValueReader::propertyNames(napi_value object) {
  napi_value names = nullptr;
  return counted(napi_get_property_names(env_, object, &names), names, "napi_get_property_names");
}

HostResult<napi_value> HostValueReader::global() {
  napi_value result = nullptr;
  return counted(napi_get_global(env_, &result), result, "napi_get_global");
}

HostResult<napi_value> HostValueReader::construct(napi_value constructor) {
  napi_value result = nullptr;
  return counted(napi_new_instance(env_, constructor, 0, nullptr, &result), result,
                 "napi_new_instance");
}

HostResult<napi_value> HostValueReader::call(napi_value receiver, napi_value function,
                                             napi_value argument) {
  napi_value result = nullptr;
  return counted(napi_call_function(env_, receiver, function, 1, &argument, &result), result,
                 "napi_call_function");
}

// The initial count of 1 makes the reference strong: it keeps the value alive after its handle
// scope closes. A napi_ref is not a scoped handle, hence `checked`.
HostResult<napi_ref> HostValueReader::createReference(napi_value value) {
  napi_ref reference = nullptr;
  return checked(napi_create_reference(env_, value, 1, &reference), reference,
                 "napi_create_reference");
}

HostResult<napi_value> HostValueReader::referenceValue(napi_ref reference) {
  napi_value value = nullptr;
  return counted(napi_get_reference_value(env_, reference, &value), value,
                 "napi_get_reference_value");
}

}  // namespace tv::serialize
