# IBM Z (s390x, big-endian) with Debian's cross g++ (g++-s390x-linux-gnu, libc6-s390x-cross);
# programs run under qemu-s390x-static (qemu-user-static).
set(CMAKE_SYSTEM_PROCESSOR s390x)
set(TV_TRIPLE s390x-linux-gnu)
set(TV_QEMU qemu-s390x-static)
include(${CMAKE_CURRENT_LIST_DIR}/debian_cross.cmake)
