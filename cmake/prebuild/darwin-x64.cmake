# Prebuilt darwin-x64 add-on (Intel Macs, macOS 11 and later; see darwin.cmake).
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(TV_ZIG_TARGET x86_64-macos.11.0)
set(TV_DARWIN_ARCH x86_64)
include(${CMAKE_CURRENT_LIST_DIR}/darwin.cmake)
