# Read after CMake's own rules for Darwin (CMAKE_USER_MAKE_RULES_OVERRIDE_CXX in darwin.cmake):
# the add-on bundle is linked by ld64.lld instead of the compiler. What tv_node_addon asks of a
# macOS link is spelt here for ld64 directly: Node-API left undefined for the host process to
# resolve when it loads the bundle, only the module registration exported, and (-x) no local
# symbols, dropped by the linker itself because it signs the arm64 bundle as it writes it and a
# later strip would break that signature. libc++ is linked in; libSystem is the only dylib.
string(JOIN " " CMAKE_CXX_CREATE_SHARED_MODULE
  "${TV_LD64} -arch ${TV_DARWIN_ARCH}"
  "-platform_version macos ${TV_DARWIN_MIN_VERSION} ${TV_DARWIN_MIN_VERSION}"
  "-bundle -dead_strip -x -undefined dynamic_lookup"
  "-exported_symbols_list ${CMAKE_CURRENT_LIST_DIR}/../addon.exports"
  "<OBJECTS> -o <TARGET> <LINK_LIBRARIES>"
  "${TV_DARWIN_RUNTIME} ${TV_DARWIN_LIBSYSTEM}")
string(REPLACE ";" " " CMAKE_CXX_CREATE_SHARED_MODULE "${CMAKE_CXX_CREATE_SHARED_MODULE}")
