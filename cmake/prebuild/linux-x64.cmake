# Prebuilt linux-x64 add-on: bookworm's g++ against bullseye's glibc (see glibc_floor.cmake).
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(TV_TRIPLE x86_64-linux-gnu)
set(TV_LIBC_INCLUDE usr/include/x86_64-linux-gnu usr/include)
set(TV_LIBC_LIBS usr/lib/x86_64-linux-gnu lib/x86_64-linux-gnu)
include(${CMAKE_CURRENT_LIST_DIR}/glibc_floor.cmake)
