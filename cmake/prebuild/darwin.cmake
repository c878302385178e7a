# Shared part of the macOS prebuild toolchains: Zig's clang compiles for macOS 11 and later
# against its libc++, and Debian's ld64.lld links the bundle (Zig 0.11's own Mach-O linker makes
# no bundle), by the rule in darwin_bundle_rules.cmake. Set by the including toolchain file:
# TV_ZIG_TARGET (e.g. aarch64-macos.11.0), TV_DARWIN_ARCH (arm64 or x86_64) and
# CMAKE_SYSTEM_PROCESSOR; by tools/prebuild.js: TV_ZIG and TV_ZIG_CACHE (see zig.cmake).
set(CMAKE_SYSTEM_NAME Darwin)
include(${CMAKE_CURRENT_LIST_DIR}/zig.cmake)

# lld 15 or later: 14 ignores -x, and a strip after the link breaks the arm64 signature.
find_program(TV_LD64 NAMES ld64.lld-15 ld64.lld-16 REQUIRED)

# The static C++ runtime Zig builds for the target (libc++, libc++abi, compiler-rt), found in
# its cache by linking a probe once with the link command shown; the same optimization as a
# release build, so that it is the same runtime build.
if(NOT TV_DARWIN_RUNTIME)
  set(probe_dir ${TV_ZIG_CACHE}/probe/${TV_ZIG_TARGET})
  file(MAKE_DIRECTORY ${probe_dir})
  file(WRITE ${probe_dir}/probe.cpp "#include <string>\nstd::string probe(int n) { return std::to_string(n); }\n")
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env ZIG_VERBOSE_LINK=1
            ${TV_ZIG_WRAPPERS}/c++ -O3 -shared probe.cpp -o probe.dylib
    WORKING_DIRECTORY ${probe_dir} RESULT_VARIABLE status ERROR_VARIABLE link_line OUTPUT_QUIET)
  string(REGEX MATCH "zig ld [^\n]*" link_line "${link_line}")
  string(REGEX MATCHALL "[^ ]+/lib(c\\+\\+|c\\+\\+abi|compiler_rt)\\.a" TV_DARWIN_RUNTIME "${link_line}")
  list(LENGTH TV_DARWIN_RUNTIME found)
  if(NOT status EQUAL 0 OR NOT found EQUAL 3)
    message(FATAL_ERROR "zig did not show its C++ runtime for ${TV_ZIG_TARGET}: ${link_line}")
  endif()
endif()
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES TV_DARWIN_RUNTIME)

# The system library stub of the oldest macOS supported, shipped with Zig.
get_filename_component(tv_zig_dir ${TV_ZIG} DIRECTORY)
set(TV_DARWIN_LIBSYSTEM ${tv_zig_dir}/lib/libc/darwin/libSystem.11.tbd)
set(TV_DARWIN_MIN_VERSION 11.0)

set(CMAKE_USER_MAKE_RULES_OVERRIDE_CXX ${CMAKE_CURRENT_LIST_DIR}/darwin_bundle_rules.cmake)
