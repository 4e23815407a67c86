# The web build: the same engine and game compiled to wasm with emscripten.
#
# The C libraries come from scripts/web-deps.sh (built once into a cache folder); the assets are made
# by the native asset generator, either taken from a native build (TOYPHONE_WEB_ASSETS) or made here
# by a native build of the generator alone.
set(TOYPHONE_LIBRARY_KIND STATIC)

# WebAssembly SIMD (every current browser has it): pixman's SSE2 paths and the engine's own, through
# emscripten's SSE2 headers; the pixels stay those of the desktop (the web label checks).
option(TOYPHONE_WEB_SIMD "Build the web game and its libraries with WebAssembly SIMD" ON)
set(_simd_arg "")
if(TOYPHONE_WEB_SIMD)
  set(_simd_arg --simd)
  add_compile_options(-msimd128 -msse2)
  add_link_options(-msimd128)
endif()

set(TOYPHONE_WEB_DEPS "" CACHE PATH "The wasm libraries' prefix (empty: scripts/web-deps.sh makes it)")
if(NOT TOYPHONE_WEB_DEPS)
  cmake_host_system_information(RESULT _cores QUERY NUMBER_OF_LOGICAL_CORES)
  execute_process(COMMAND ${PROJECT_SOURCE_DIR}/scripts/web-deps.sh -j ${_cores} ${_simd_arg}
                  OUTPUT_VARIABLE _deps_out RESULT_VARIABLE _deps_status)
  if(NOT _deps_status EQUAL 0)
    message(FATAL_ERROR "scripts/web-deps.sh failed; the wasm libraries are missing")
  endif()
  string(STRIP "${_deps_out}" _deps_out)
  string(REGEX REPLACE ".*\n" "" _prefix "${_deps_out}")
  set(TOYPHONE_WEB_DEPS "${_prefix}")
endif()
if(NOT EXISTS "${TOYPHONE_WEB_DEPS}/lib/pkgconfig")
  message(FATAL_ERROR "no wasm libraries in '${TOYPHONE_WEB_DEPS}'")
endif()
message(STATUS "wasm libraries: ${TOYPHONE_WEB_DEPS}")

# pkg-config answers for the wasm prefix only, with the libraries' own dependencies (static links).
set(ENV{PKG_CONFIG_LIBDIR} "${TOYPHONE_WEB_DEPS}/lib/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")
set(PKG_CONFIG_ARGN --static)
list(APPEND CMAKE_FIND_ROOT_PATH "${TOYPHONE_WEB_DEPS}")
toyphone_find_engine_libraries()

# nlohmann-json is headers only: the system's copy, without putting the system's include folder
# (and its C library headers) on the wasm include path.
find_file(_json_header nlohmann/json.hpp PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH REQUIRED)
get_filename_component(_json_dir "${_json_header}" DIRECTORY)
file(COPY "${_json_dir}" DESTINATION "${CMAKE_BINARY_DIR}/include")
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
include_directories(SYSTEM "${CMAKE_BINARY_DIR}/include") # the engine's headers use it too

# C++ exceptions work (the engine catches a few); no threads.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)

# The assets, generated natively.
set(TOYPHONE_WEB_ASSETS "" CACHE PATH "A native build's generated assets (empty: generate them here)")
set(_assets "${CMAKE_BINARY_DIR}/assets")
if(TOYPHONE_WEB_ASSETS)
  if(NOT EXISTS "${TOYPHONE_WEB_ASSETS}/.generated")
    message(FATAL_ERROR "TOYPHONE_WEB_ASSETS='${TOYPHONE_WEB_ASSETS}' holds no generated assets")
  endif()
  add_custom_target(assets ALL
    COMMAND ${CMAKE_COMMAND} -E rm -rf "${_assets}"
    COMMAND ${CMAKE_COMMAND} -E create_symlink "${TOYPHONE_WEB_ASSETS}" "${_assets}"
    COMMENT "Taking the assets from ${TOYPHONE_WEB_ASSETS}" VERBATIM)
else()
  include(ExternalProject)
  ExternalProject_Add(native_assets
    SOURCE_DIR "${PROJECT_SOURCE_DIR}"
    BINARY_DIR "${CMAKE_BINARY_DIR}/native"
    CMAKE_ARGS -G Ninja -DTOYPHONE_ASSETS_ONLY=ON -DCMAKE_BUILD_TYPE=Release
               -DCMAKE_C_COMPILER=cc -DCMAKE_CXX_COMPILER=c++
    BUILD_COMMAND ${CMAKE_COMMAND} --build . --target assets web_icons
    INSTALL_COMMAND ""
    BUILD_ALWAYS ON
    USES_TERMINAL_BUILD ON)
  add_custom_target(assets ALL
    COMMAND ${CMAKE_COMMAND} -E rm -rf "${_assets}"
    COMMAND ${CMAKE_COMMAND} -E create_symlink "${CMAKE_BINARY_DIR}/native/assets" "${_assets}"
    DEPENDS native_assets VERBATIM)
endif()

# A program for Node reading and writing real files, with the real environment.
function(toyphone_for_node name)
  target_link_options(${name} PRIVATE -sENVIRONMENT=node -sNODERAWFS=1 -sWASM_ASYNC_COMPILATION=0
                      -sALLOW_MEMORY_GROWTH=1 -sEXIT_RUNTIME=1 -sTOTAL_STACK=8MB
                      "SHELL:--pre-js ${PROJECT_SOURCE_DIR}/src/host/node/environment.js")
  set_property(TARGET ${name} APPEND PROPERTY LINK_DEPENDS ${PROJECT_SOURCE_DIR}/src/host/node/environment.js)
  set_target_properties(${name} PROPERTIES SUFFIX ".js")
endfunction()

# The replay runner for Node: the same command line as the desktop's.
function(toyphone_web_executable name main)
  add_executable(${name} ${main})
  target_link_libraries(${name} PRIVATE toyphone_host)
  toyphone_for_node(${name})
  add_dependencies(${name} assets)
endfunction()

# The heavy-frame benchmark for Node too, which bench-wasm times against the desktop's.
function(toyphone_web_benchmarks)
  add_executable(bench-render ${PROJECT_SOURCE_DIR}/bench/render.cpp ${PROJECT_SOURCE_DIR}/bench/draw_log.cpp)
  target_include_directories(bench-render PRIVATE ${PROJECT_SOURCE_DIR}/bench)
  target_link_libraries(bench-render PRIVATE toyphone_host PkgConfig::PIXMAN)
  target_compile_definitions(bench-render PRIVATE TOYPHONE_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  toyphone_for_node(bench-render)
endfunction()
