// Linked only into the prebuilt glibc Linux add-ons. The static libstdc++ comes from a toolchain
// built against a newer glibc than the one the add-on is linked against, and refers to two
// symbols that older glibc releases lack; without these definitions they stay unresolved and
// the add-on fails to load (or to call them) there. All of these are hidden: nothing outside
// sees them.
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

// glibc 2.29 gave exp, exp2, log, log2 and pow new symbol versions (the same results, without
// the old error handling wrapper), which the sysroot's libm binds calls to by default: past
// the floor. glibc_floor.cmake sends the add-on's calls here (--wrap), and these call the
// versions every glibc has had since the architecture's first release.
#if defined(__x86_64__)
#define TV_GLIBC_FIRST "GLIBC_2.2.5"
#elif defined(__aarch64__)
#define TV_GLIBC_FIRST "GLIBC_2.17"
#elif defined(__arm__)
#define TV_GLIBC_FIRST "GLIBC_2.4"
#elif defined(__s390x__)
#define TV_GLIBC_FIRST "GLIBC_2.2"
#else
#error "the first glibc version of this architecture is not known"
#endif
#define TV_FIRST_VERSION_OF(name)                                        \
  double tv_first_##name(double);                                        \
  __asm__(".symver tv_first_" #name "," #name "@" TV_GLIBC_FIRST);       \
  __attribute__((visibility("hidden"))) double __wrap_##name(double x) { \
    return tv_first_##name(x);                                           \
  }
TV_FIRST_VERSION_OF(exp)
TV_FIRST_VERSION_OF(exp2)
TV_FIRST_VERSION_OF(log)
TV_FIRST_VERSION_OF(log2)
double tv_first_pow(double, double);
__asm__(".symver tv_first_pow,pow@" TV_GLIBC_FIRST);
__attribute__((visibility("hidden"))) double __wrap_pow(double x, double y) {
  return tv_first_pow(x, y);
}
}
