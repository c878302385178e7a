// Linked only into the prebuilt Linux add-ons. The static libstdc++ comes from a toolchain built
// against a newer glibc than the one the add-on is linked against, and refers to two symbols
// that older glibc releases lack; without these definitions they stay unresolved and the
// add-on fails to load (or to call them) there. Both are hidden: nothing outside sees them.
#include <unistd.h>
#include <cstdint>
#include <cstdlib>

extern "C" {

// Set by newer glibc while a process has one thread, so that libstdc++ may skip atomic
// reference counts. Zero always takes the atomic path, which is right for every process.
__attribute__((visibility("hidden"))) char __libc_single_threaded = 0;

// The default source of std::random_device. The add-on never asks for one; should it, the
// bytes come from the kernel's random source as they would from glibc's own function.
__attribute__((visibility("hidden"))) std::uint32_t arc4random() {
  std::uint32_t value;
  if (getentropy(&value, sizeof value) != 0) std::abort();
  return value;
}
}
