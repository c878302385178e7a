# Prebuilt linux-arm64 add-on: Debian's aarch64 cross g++ against bullseye's cross glibc (see
# glibc_floor.cmake).
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(TV_TRIPLE aarch64-linux-gnu)
set(TV_LIBC_INCLUDE usr/aarch64-linux-gnu/include)
set(TV_LIBC_LIBS usr/aarch64-linux-gnu/lib)
include(${CMAKE_CURRENT_LIST_DIR}/glibc_floor.cmake)
