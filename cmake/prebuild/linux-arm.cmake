# Prebuilt linux-arm (armv7l, hard float) add-on: Debian's armhf cross g++ against bullseye's
# cross glibc (see glibc_floor.cmake).
set(CMAKE_SYSTEM_PROCESSOR armv7l)
set(TV_TRIPLE arm-linux-gnueabihf)
set(TV_LIBC_INCLUDE usr/arm-linux-gnueabihf/include)
set(TV_LIBC_LIBS usr/arm-linux-gnueabihf/lib)
include(${CMAKE_CURRENT_LIST_DIR}/glibc_floor.cmake)
