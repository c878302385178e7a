# Prebuilt darwin-arm64 add-on (Apple silicon, macOS 11 and later; see darwin.cmake).
set(CMAKE_SYSTEM_PROCESSOR arm64)
set(TV_ZIG_TARGET aarch64-macos.11.0)
set(TV_DARWIN_ARCH arm64)
include(${CMAKE_CURRENT_LIST_DIR}/darwin.cmake)
