#pragma once
// Test builds of the add-on only (the CMake target tambervelle_native_failing_allocations):
// every allocation the add-on's own code makes passes a countdown kept per thread, so a Node
// test can make any one of them fail with std::bad_alloc and watch the call end in a thrown
// Error while the process goes on. The add-on that ships has neither the countdown nor the
// export that arms it.
//
// failAllocationAfter(n): the allocation after the next n allocations of this thread fails,
// once; a negative n disarms. Answers whether the failure armed before was still to come, so
// a test learns whether a call got through without reaching it.

#include <node_api.h>

void registerAllocationFailureHook(napi_env env, napi_value exports);
