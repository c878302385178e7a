# Shared by the Debian cross toolchain files beside this one: set TV_TRIPLE (the GNU triple of
# the target, as in /usr/<triple> and <triple>-g++), CMAKE_SYSTEM_PROCESSOR and TV_QEMU (the
# user-mode emulator that runs the target's programs) before including it.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_CXX_COMPILER ${TV_TRIPLE}-g++)
set(CMAKE_STRIP ${TV_TRIPLE}-strip)
set(CMAKE_FIND_ROOT_PATH /usr/${TV_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# CTest (and GoogleTest's test discovery) run the target's programs through the emulator, with
# the target's own loader and libraries.
set(CMAKE_CROSSCOMPILING_EMULATOR ${TV_QEMU} -L /usr/${TV_TRIPLE})
