# Prebuilt linux-x64 add-on for musl libc (Alpine): Zig's clang against musl, libc++ linked
# statically, so the add-on needs nothing but musl's libc.so (see zig.cmake).
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(TV_ZIG_TARGET x86_64-linux-musl)
include(${CMAKE_CURRENT_LIST_DIR}/zig.cmake)
