# Which folder of src/ may include which. The build links each folder's library to the folders
# named here and cmake/check_layers.cmake fails on any `#include "..."` of src/ outside them.
# base/ (header-only) is open to every folder; a folder may always include itself.

# The pure core, lowest first: plain C++ with no Node-API, each folder unit-tested on its own.
set(TV_CORE_LAYERS unicode regex json config masking serialize json_metadata)
set(TV_LAYER_USES_base "")
set(TV_LAYER_USES_unicode "")
set(TV_LAYER_USES_regex unicode)
set(TV_LAYER_USES_json unicode)
set(TV_LAYER_USES_config json regex unicode)
set(TV_LAYER_USES_masking config regex json unicode)
set(TV_LAYER_USES_serialize masking config json)
set(TV_LAYER_USES_json_metadata serialize masking config json unicode)

# The add-on module: the only folders that include Node-API. host/ walks host values into the
# serializer; boundary/ holds the callbacks; lib is src/lib.cpp, the module entry; windows/
# holds the Windows linking aids that cmake/NodeAddon.cmake adds.
set(TV_ADDON_LAYERS host boundary lib windows)
set(TV_LAYER_USES_host serialize masking config json)
set(TV_LAYER_USES_boundary host json_metadata serialize masking config json unicode)
set(TV_LAYER_USES_lib boundary)
set(TV_LAYER_USES_windows "")

# Headers from outside src/ that a folder may include: the test build's allocation hook
# (test/node/native), included by the module entry in that build only.
set(TV_LAYER_OUTSIDE_INCLUDES_lib allocation_failure_hook.h)
