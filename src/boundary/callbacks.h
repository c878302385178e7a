#pragma once
// The native callbacks behind the five exported functions, named as registration messages
// name them. Each reads its arguments in slot order, does its work and converts the result.

#include <node_api.h>

namespace tv::boundary {

napi_value ping(napi_env env, napi_callback_info info);
napi_value fast_serialize(napi_env env, napi_callback_info info);
napi_value configure_native(napi_env env, napi_callback_info info);
napi_value fast_serialize_from_json(napi_env env, napi_callback_info info);
napi_value fast_serialize_from_json_dual(napi_env env, napi_callback_info info);

}  // namespace tv::boundary
