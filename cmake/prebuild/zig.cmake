# Shared part of the prebuild toolchains that compile with Zig (clang with its own libc++, musl
# and macOS stubs, from the npm registry's Zig package). Set by the including toolchain file:
# TV_ZIG_TARGET (e.g. x86_64-linux-musl), CMAKE_SYSTEM_NAME and CMAKE_SYSTEM_PROCESSOR; by
# tools/prebuild.js: TV_ZIG (the zig binary) and TV_ZIG_CACHE (the folder its caches are kept
# in, so that each target's libc++ is built once and not on every build).
if(NOT TV_ZIG OR NOT TV_ZIG_CACHE)
  message(FATAL_ERROR "TV_ZIG or TV_ZIG_CACHE is not set: build prebuilt binaries with tools/prebuild.js")
endif()
# try_compile projects read this file again; they need the same compiler.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES TV_ZIG TV_ZIG_CACHE)

# CMake takes a compiler as one program, so each zig command with its target is a small script.
set(TV_ZIG_WRAPPERS ${TV_ZIG_CACHE}/wrappers/${TV_ZIG_TARGET})
function(tv_zig_wrapper name)
  list(JOIN ARGN " " command)
  set(script "#!/bin/sh\nexport ZIG_GLOBAL_CACHE_DIR='${TV_ZIG_CACHE}' ZIG_LOCAL_CACHE_DIR='${TV_ZIG_CACHE}'\nexec '${TV_ZIG}' ${command} \"$@\"\n")
  set(file ${TV_ZIG_WRAPPERS}/${name})
  if(EXISTS ${file})
    file(READ ${file} existing)
  endif()
  # Left alone when unchanged: a concurrent try_compile may be running it.
  if(NOT existing STREQUAL script)
    file(WRITE ${file}.new "${script}")
    file(CHMOD ${file}.new PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
         GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
    file(RENAME ${file}.new ${file})
  endif()
endfunction()
# -g0: zig adds debug information by default, which the stripped binaries do not keep; without
# it each object compiles faster and is a twentieth of the size.
tv_zig_wrapper(c++ c++ -target ${TV_ZIG_TARGET} -g0)
tv_zig_wrapper(ar ar)
tv_zig_wrapper(ranlib ranlib)

set(CMAKE_CXX_COMPILER ${TV_ZIG_WRAPPERS}/c++)
set(CMAKE_AR ${TV_ZIG_WRAPPERS}/ar CACHE FILEPATH "zig ar")
set(CMAKE_RANLIB ${TV_ZIG_WRAPPERS}/ranlib CACHE FILEPATH "zig ranlib")

set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
