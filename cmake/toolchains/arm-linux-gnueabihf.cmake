# 32-bit ARM (armv7, hard float; long and size_t are 32 bits) with Debian's cross g++
# (g++-arm-linux-gnueabihf, libc6-armhf-cross); programs run under qemu-arm-static
# (qemu-user-static).
set(CMAKE_SYSTEM_PROCESSOR armv7l)
set(TV_TRIPLE arm-linux-gnueabihf)
set(TV_QEMU qemu-arm-static)
include(${CMAKE_CURRENT_LIST_DIR}/debian_cross.cmake)
