# tv_node_addon(TARGET): makes a MODULE library a Node.js add-on for the target platform.
# - The file is TARGET.node, in the build folder itself for every generator.
# - Node-API comes from the host process: on Linux the symbols stay undefined and the loader
#   resolves them against node; macOS is told the same with -undefined dynamic_lookup; Windows
#   links an import library made from node-api-headers' def file that names node.exe, which is
#   delay-loaded and resolved to the running executable (src/windows/host_delay_load.cpp).
# - Only napi_register_module_v1 is exported; release builds are stripped (TV_STRIP).
# - On ELF targets the module is linked never to be unloaded (-z nodelete): the installed
#   configuration must outlive the environments that loaded it (src/boundary/module_pin.h).

set(NODE_API_DEF_FILE "${NODE_API_INCLUDE_DIR}/../def/node_api.def" CACHE FILEPATH
    "Node-API def file (from the node-api-headers package), for the Windows import library")
option(TV_STRIP "Strip the add-on in release builds" ON)

# The import library for node.exe, made once for every add-on target of the build.
function(tv_node_import_library out_var)
  if(MSVC)
    set(library "${CMAKE_BINARY_DIR}/node.lib")
    set(machine "${CMAKE_CXX_COMPILER_ARCHITECTURE_ID}")
    if(NOT machine)
      set(machine x64)
    endif()
    set(command "${CMAKE_AR}" /nologo "/def:${NODE_API_DEF_FILE}" "/out:${library}"
                "/machine:${machine}" /name:node.exe)
  else()
    # mingw-w64 delay-loads through the import library itself: -y makes a delay-import one.
    set(library "${CMAKE_BINARY_DIR}/libnode_delay.a")
    if(NOT CMAKE_DLLTOOL)
      find_program(CMAKE_DLLTOOL NAMES dlltool REQUIRED)
    endif()
    set(command "${CMAKE_DLLTOOL}" -d "${NODE_API_DEF_FILE}" -y "${library}" -D node.exe)
  endif()
  if(NOT TARGET tv_node_import_library)
    add_custom_command(OUTPUT "${library}" COMMAND ${command} DEPENDS "${NODE_API_DEF_FILE}"
                       COMMENT "Import library for node.exe")
    add_custom_target(tv_node_import_library DEPENDS "${library}")
  endif()
  set(${out_var} "${library}" PARENT_SCOPE)
endfunction()

# Node-API for the add-on's own folders and every add-on target: the headers, the version and,
# on Windows, the import library, which so comes after every library that calls Node-API on a
# one-pass linker's command line.
add_library(tv_node_api INTERFACE)
target_include_directories(tv_node_api INTERFACE ${NODE_API_INCLUDE_DIR})
target_compile_definitions(tv_node_api INTERFACE NAPI_VERSION=8)
if(WIN32)
  tv_node_import_library(import_library)
  target_link_libraries(tv_node_api INTERFACE "${import_library}")
endif()

function(tv_node_addon target)
  target_link_libraries(${target} PRIVATE tv_node_api)
  set_target_properties(${target} PROPERTIES
    PREFIX "" SUFFIX ".node"
    CXX_VISIBILITY_PRESET hidden
    # A generator expression keeps multi-config generators from adding a folder per config.
    LIBRARY_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}$<0:>")
  # TV_SANITIZE is a list like "address,undefined": its comma cannot go into a generator
  # expression, so whether it is set is decided here.
  if(TV_SANITIZE)
    set(sanitized 1)
  else()
    set(sanitized 0)
  endif()
  set(strip "$<AND:$<BOOL:${TV_STRIP}>,$<NOT:${sanitized}>,$<CONFIG:Release,MinSizeRel>>")

  if(WIN32)
    add_dependencies(${target} tv_node_import_library)
    # node.exe is delay-loaded and the hook hands the loader the running process instead, so
    # the add-on also loads in a host executable of another name (Electron, a renamed node).
    target_sources(${target} PRIVATE ${CMAKE_SOURCE_DIR}/src/windows/host_delay_load.cpp)
    if(MSVC)
      target_link_libraries(${target} PRIVATE delayimp)
      target_link_options(${target} PRIVATE /DELAYLOAD:node.exe)
    else()
      # The C++ and thread runtimes linked in: no DLL beyond the system's and node.exe.
      target_sources(${target} PRIVATE ${CMAKE_SOURCE_DIR}/src/windows/thread_exit_destructors.cpp)
      # No link time in the header: the same sources give the same bytes.
      target_link_options(${target} PRIVATE -static -Wl,--no-insert-timestamp $<${strip}:-s>)
    endif()
  elseif(APPLE)
    target_link_options(${target} PRIVATE
      -undefined dynamic_lookup
      "-Wl,-exported_symbols_list,${CMAKE_SOURCE_DIR}/cmake/addon.exports"
      $<${strip}:-Wl,-x>)
  else()
    target_link_options(${target} PRIVATE
      "-Wl,--version-script=${CMAKE_SOURCE_DIR}/cmake/addon.map"
      -Wl,-z,nodelete
      $<$<PLATFORM_ID:Linux>:-Wl,--as-needed>
      $<${strip}:-s>)
  endif()
endfunction()
