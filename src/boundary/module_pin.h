#pragma once
// Keeps the add-on loaded for the life of the process once it has been loaded.
//
// A host unloads an add-on when the last environment that loaded it (the main thread or a
// worker) goes away, and a later load starts from fresh globals: the installed configuration
// would be lost, and a second, different one could be installed. So the module pins itself:
// on ELF targets through the link (`-z nodelete`, cmake/NodeAddon.cmake), on macOS by opening
// itself again with RTLD_NODELETE, on Windows with GET_MODULE_HANDLE_EX_FLAG_PIN.

namespace tv::boundary {

// Called at every registration; the first call pins, later ones do nothing. Failing to pin
// leaves the module as the host loaded it, which is no worse than not trying.
void pinModuleForProcess();

}  // namespace tv::boundary
