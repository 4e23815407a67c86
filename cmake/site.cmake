# The browser page: the same engine and game objects linked for a web page (no Node, no threads, an
# in-memory file system the page fills), into build-web/site/ with the page's own files, the assets,
# the icons and the service worker: a folder any static web server can serve.
set(TOYPHONE_SITE_DIR ${CMAKE_BINARY_DIR}/site)
add_executable(toyphone_page ${PROJECT_SOURCE_DIR}/src/host/web/page_host.cpp)
target_link_libraries(toyphone_page PRIVATE toyphone_host toyengine_web)
target_link_options(toyphone_page PRIVATE -sENVIRONMENT=web -sALLOW_MEMORY_GROWTH=1 -sFORCE_FILESYSTEM=1
                    -sTOTAL_STACK=8MB -sINITIAL_MEMORY=64MB
                    "-sEXPORTED_RUNTIME_METHODS=['FS','addRunDependency','removeRunDependency']")
set_target_properties(toyphone_page PROPERTIES OUTPUT_NAME toyphone SUFFIX ".js"
                      RUNTIME_OUTPUT_DIRECTORY ${TOYPHONE_SITE_DIR})

# The web icons come from the native half, beside the assets.
if(TOYPHONE_WEB_ASSETS)
  get_filename_component(_icons "${TOYPHONE_WEB_ASSETS}/../web-icons" ABSOLUTE)
else()
  set(_icons "${CMAKE_BINARY_DIR}/native/web-icons")
endif()
file(GLOB _site_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/host/web/site/*
     ${PROJECT_SOURCE_DIR}/src/host/web/*.js ${PROJECT_SOURCE_DIR}/src/host/web/tour.script)
add_custom_command(
  OUTPUT ${TOYPHONE_SITE_DIR}/sw.js ${TOYPHONE_SITE_DIR}/assets/groups.json
  COMMAND ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs NODE_OPTIONS=--no-experimental-fetch
          node ${PROJECT_SOURCE_DIR}/src/host/web/make_site.js ${TOYPHONE_SITE_DIR} $<TARGET_FILE:toyphone>
          ${CMAKE_BINARY_DIR}/assets ${_icons}
  DEPENDS toyphone toyphone_page assets ${_site_sources}
  COMMENT "Making the browser page in ${TOYPHONE_SITE_DIR}" VERBATIM)
add_custom_target(site ALL DEPENDS ${TOYPHONE_SITE_DIR}/sw.js)

# The page tested in Chromium (label browser) and its figures (label bench); Playwright comes from
# tests/browser/package-lock.json (npm ci there, as ./test does).
enable_testing()
add_test(NAME browser COMMAND node ${PROJECT_SOURCE_DIR}/tests/browser/browser_test.js ${TOYPHONE_SITE_DIR}
                              $<TARGET_FILE:toyphone>)
add_test(NAME bench-web COMMAND node ${PROJECT_SOURCE_DIR}/bench/web.js ${TOYPHONE_SITE_DIR})
set_tests_properties(browser PROPERTIES LABELS browser TIMEOUT 900)
set_tests_properties(bench-web PROPERTIES LABELS bench TIMEOUT 600)
set_property(TEST browser bench-web PROPERTY ENVIRONMENT NODE_PATH=${PROJECT_SOURCE_DIR}/tests/browser/node_modules)
