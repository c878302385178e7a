// The module entry: puts the five functions on the exports object, in a fixed order.

#include <node_api.h>

#include <array>
#include <new>
#include <string>
#include <string_view>

#include "boundary/call_error.h"
#include "boundary/callbacks.h"
#include "boundary/guarded_callback.h"
#include "boundary/module_pin.h"
#include "boundary/throw_call_error.h"

#ifdef TV_ALLOCATION_FAILURE_HOOK
// Only in the test build of the add-on that makes allocations fail on demand.
#include "allocation_failure_hook.h"
#endif

namespace {

using namespace tv::boundary;

struct ExportRow {
  // String literals, so data() is NUL-terminated as napi_set_named_property needs.
  std::string_view jsName;
  std::string_view nativeName;
  napi_callback callback;
};

constexpr std::array<ExportRow, 5> kExportTable = {{
    {"ping", "ping", guardedCallback<ping>},
    {"fastSerialize", "fast_serialize", guardedCallback<fast_serialize>},
    {"configureNative", "configure_native", guardedCallback<configure_native>},
    {"fastSerializeFromJson", "fast_serialize_from_json",
     guardedCallback<fast_serialize_from_json>},
    {"fastSerializeFromJsonDual", "fast_serialize_from_json_dual",
     guardedCallback<fast_serialize_from_json_dual>},
}};

// A failure is thrown into the host and the caller goes on with the next row, so the load
// ends with the pending exception rather than stopping halfway.
void registerExport(napi_env env, napi_value exports, const ExportRow& row) {
  napi_value function = nullptr;
  napi_status status = napi_create_function(env, row.jsName.data(), row.jsName.size(), row.callback,
                                            nullptr, &function);
  if (status != napi_ok) {
    throwCallError(
        env,
        CallError{statusCodeOf(status),
                  "Failed to register function `" + std::string(row.nativeName) + "`", nullptr});
    return;
  }
  status = napi_set_named_property(env, exports, row.jsName.data(), function);
  if (status != napi_ok) {
    throwCallError(
        env, CallError{statusCodeOf(status),
                       "Failed to register export `" + std::string(row.jsName) + "`", nullptr});
  }
}

}  // namespace

extern "C" NAPI_MODULE_EXPORT napi_value napi_register_module_v1(napi_env env, napi_value exports) {
  pinModuleForProcess();
  try {
    for (const ExportRow& row : kExportTable) registerExport(env, exports, row);
#ifdef TV_ALLOCATION_FAILURE_HOOK
    registerAllocationFailureHook(env, exports);
#endif
  } catch (const std::bad_alloc&) {
    throwNativeFailure(env, kOutOfMemoryCode, "Not enough memory to load the add-on");
  }
  return exports;
}
