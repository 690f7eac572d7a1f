# The editor page: npm packages installed from package-lock.json into the build tree, bundled with
# esbuild, and the bundle compiled into the server as byte arrays (PLOTWICK_WEB_ASSETS_SOURCE).
find_program(PLOTWICK_NODE node REQUIRED)
find_program(PLOTWICK_NPM npm REQUIRED)

set(PLOTWICK_WEB_SOURCE_DIR ${PROJECT_SOURCE_DIR}/web)
set(PLOTWICK_WEB_BUILD_DIR ${PROJECT_BINARY_DIR}/web)
file(MAKE_DIRECTORY ${PLOTWICK_WEB_BUILD_DIR})
set(web_stamp ${PLOTWICK_WEB_BUILD_DIR}/node_modules/.package-lock.json)
add_custom_command(OUTPUT ${web_stamp}
  COMMAND ${CMAKE_COMMAND} -E copy ${PLOTWICK_WEB_SOURCE_DIR}/package.json ${PLOTWICK_WEB_SOURCE_DIR}/package-lock.json
          ${PLOTWICK_WEB_BUILD_DIR}
  COMMAND ${PLOTWICK_NPM} ci --no-audit --no-fund --loglevel=error
  WORKING_DIRECTORY ${PLOTWICK_WEB_BUILD_DIR}
  DEPENDS ${PLOTWICK_WEB_SOURCE_DIR}/package.json ${PLOTWICK_WEB_SOURCE_DIR}/package-lock.json
  COMMENT "Installing the editor page's npm packages")

file(GLOB web_sources CONFIGURE_DEPENDS ${PLOTWICK_WEB_SOURCE_DIR}/src/*)
file(GLOB web_examples CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/examples/*.json)
set(web_dist ${PLOTWICK_WEB_BUILD_DIR}/dist)
set(web_outputs ${web_dist}/index.html ${web_dist}/editor.js ${web_dist}/editor.css ${web_dist}/licenses.txt)
add_custom_command(OUTPUT ${web_outputs}
  COMMAND ${PLOTWICK_NODE} ${PLOTWICK_WEB_SOURCE_DIR}/build.mjs ${PLOTWICK_WEB_BUILD_DIR} ${PROJECT_SOURCE_DIR}/examples
  DEPENDS ${web_stamp} ${PLOTWICK_WEB_SOURCE_DIR}/build.mjs ${web_sources} ${web_examples}
  COMMENT "Bundling the editor page")

set(PLOTWICK_WEB_ASSETS_SOURCE ${PLOTWICK_WEB_BUILD_DIR}/assets.cpp)
add_custom_command(OUTPUT ${PLOTWICK_WEB_ASSETS_SOURCE}
  COMMAND ${CMAKE_COMMAND} -DDIST=${web_dist} -DOUTPUT=${PLOTWICK_WEB_ASSETS_SOURCE}
          -P ${PLOTWICK_WEB_SOURCE_DIR}/embed.cmake
  DEPENDS ${web_outputs} ${PLOTWICK_WEB_SOURCE_DIR}/embed.cmake
  COMMENT "Compiling the editor page into the server")
