# Shared part of the prebuild toolchains: compile and link against an older glibc unpacked into
# TV_SYSROOT (tools/prebuild.js fetches it), with the C++ runtime linked statically, so the
# add-on loads on every glibc from the floor on and needs no libstdc++ of the host.
# Set by the including toolchain file: TV_TRIPLE (e.g. aarch64-linux-gnu), TV_LIBC_INCLUDE and
# TV_LIBC_LIBS (the C library's folders inside the sysroot).
if(NOT TV_SYSROOT)
  message(FATAL_ERROR "TV_SYSROOT is not set: build prebuilt binaries with tools/prebuild.js")
endif()
# try_compile projects read this file again; they need the sysroot too.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES TV_SYSROOT)

set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_CXX_COMPILER ${TV_TRIPLE}-g++)
set(CMAKE_SYSROOT ${TV_SYSROOT})

# The compiler's own C++ and builtin headers stay; its C library headers are replaced by the
# sysroot's, which otherwise come first and declare symbols that the older glibc lacks.
execute_process(
  COMMAND ${CMAKE_CXX_COMPILER} -xc++ -E -v -
  INPUT_FILE /dev/null OUTPUT_QUIET ERROR_VARIABLE tv_search RESULT_VARIABLE tv_status)
if(NOT tv_status EQUAL 0)
  message(FATAL_ERROR "${CMAKE_CXX_COMPILER} did not run: ${tv_search}")
endif()
string(REGEX MATCH "#include <...> search starts here:\n(.*)\nEnd of search list" _ "${tv_search}")
string(REPLACE "\n" ";" tv_dirs "${CMAKE_MATCH_1}")
set(tv_include_flags "-nostdinc")
foreach(dir ${tv_dirs})
  string(STRIP "${dir}" dir)
  if(dir MATCHES "/c\\+\\+/|/gcc(-cross)?/")
    string(APPEND tv_include_flags " -isystem ${dir}")
  endif()
endforeach()
foreach(dir ${TV_LIBC_INCLUDE})
  string(APPEND tv_include_flags " -isystem ${TV_SYSROOT}/${dir}")
endforeach()
set(CMAKE_CXX_FLAGS_INIT "${tv_include_flags}")

# The sysroot's libraries and start files come before the compiler's default search path,
# which would find the build machine's newer glibc first. The unwinder stays in the shared
# libgcc_s that every Linux host has: the static one calls _dl_find_object (glibc 2.35) with
# no fallback. -pthread links libpthread, where glibc before 2.34 keeps the thread functions
# that libstdc++ calls.
# The libm functions that glibc 2.29 versioned anew go to their first versions
# (glibc_floor_compat.cpp).
set(tv_link_flags "-static-libstdc++ -pthread")
foreach(function exp exp2 log log2 pow)
  string(APPEND tv_link_flags " -Wl,--wrap=${function}")
endforeach()
foreach(dir ${TV_LIBC_LIBS})
  string(APPEND tv_link_flags " -B${TV_SYSROOT}/${dir} -L${TV_SYSROOT}/${dir}")
endforeach()
set(CMAKE_MODULE_LINKER_FLAGS_INIT "${tv_link_flags}")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "${tv_link_flags}")
set(CMAKE_EXE_LINKER_FLAGS_INIT "${tv_link_flags}")

# Definitions the static libstdc++ expects from a newer glibc, and the first versions of the
# functions wrapped above (added to the add-on's sources).
set(TV_PREBUILD_SOURCES ${CMAKE_CURRENT_LIST_DIR}/glibc_floor_compat.cpp)

set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
