# arm64 (AArch64, where the scans take their NEON path) with Debian's cross g++
# (g++-aarch64-linux-gnu, libc6-arm64-cross); programs run under qemu-aarch64-static
# (qemu-user-static).
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(TV_TRIPLE aarch64-linux-gnu)
set(TV_QEMU qemu-aarch64-static)
include(${CMAKE_CURRENT_LIST_DIR}/debian_cross.cmake)
