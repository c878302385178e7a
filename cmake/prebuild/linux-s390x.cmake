# Prebuilt linux-s390x (IBM Z, big-endian) add-on: Debian's s390x cross g++ against bullseye's
# cross glibc (see glibc_floor.cmake).
set(CMAKE_SYSTEM_PROCESSOR s390x)
set(TV_TRIPLE s390x-linux-gnu)
set(TV_LIBC_INCLUDE usr/s390x-linux-gnu/include)
set(TV_LIBC_LIBS usr/s390x-linux-gnu/lib)
include(${CMAKE_CURRENT_LIST_DIR}/glibc_floor.cmake)
