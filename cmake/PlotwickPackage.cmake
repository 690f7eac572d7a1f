# What an installed plotwick holds beside its libraries and headers: the CMake package, the
# pkg-config files, the guide and examples (all of it the development component); the API reference
# target; the Debian packages.

include(CMakePackageConfigHelpers)
list(JOIN PLOTWICK_RENDER_PKG_MODULES " " PLOTWICK_RENDER_PKG_MODULES_TEXT)
set(plotwick_cmake_dir ${CMAKE_INSTALL_LIBDIR}/cmake/plotwick)
configure_package_config_file(cmake/plotwickConfig.cmake.in
  ${PROJECT_BINARY_DIR}/plotwickConfig.cmake
  INSTALL_DESTINATION ${plotwick_cmake_dir})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/plotwickConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/plotwickConfig.cmake ${PROJECT_BINARY_DIR}/plotwickConfigVersion.cmake
  DESTINATION ${plotwick_cmake_dir} COMPONENT development)

# The .pc files find their prefix from their own place, so that an unpacked or moved
# installation works as well as one in its configured prefix.
set(plotwick_pc_dir ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
file(RELATIVE_PATH PLOTWICK_PC_PREFIX /root/${plotwick_pc_dir} /root)
string(REGEX REPLACE "/$" "" PLOTWICK_PC_PREFIX "${PLOTWICK_PC_PREFIX}")
# Static libraries name what their consumers must link as well; shared ones keep it to themselves,
# so that building against them needs no other library's development files.
set(PLOTWICK_PC_PRIVATE "")
set(PLOTWICK_RENDER_PC_PRIVATE "")
set(PLOTWICK_DOCUMENT_PC_PRIVATE "")
if(NOT BUILD_SHARED_LIBS)
  set(PLOTWICK_DOCUMENT_PC_PRIVATE "Requires.private: plotwick-fit = ${PROJECT_VERSION}")
  set(PLOTWICK_PC_PRIVATE "Requires.private: expat")
  set(PLOTWICK_RENDER_PC_PRIVATE "Requires.private: ${PLOTWICK_RENDER_PKG_MODULES_TEXT}")
endif()
configure_file(cmake/plotwick.pc.in ${PROJECT_BINARY_DIR}/plotwick.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/plotwick.pc DESTINATION ${plotwick_pc_dir} COMPONENT development)
if(TARGET plotwick_render)
  configure_file(cmake/plotwick-render.pc.in ${PROJECT_BINARY_DIR}/plotwick-render.pc @ONLY)
  install(FILES ${PROJECT_BINARY_DIR}/plotwick-render.pc DESTINATION ${plotwick_pc_dir} COMPONENT development)
endif()
configure_file(cmake/plotwick-document.pc.in ${PROJECT_BINARY_DIR}/plotwick-document.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/plotwick-document.pc DESTINATION ${plotwick_pc_dir} COMPONENT development)
if(TARGET plotwick_fit)
  configure_file(cmake/plotwick-fit.pc.in ${PROJECT_BINARY_DIR}/plotwick-fit.pc @ONLY)
  install(FILES ${PROJECT_BINARY_DIR}/plotwick-fit.pc DESTINATION ${plotwick_pc_dir} COMPONENT development)
endif()

# Documents and examples (sources, chart documents and their pictures), laid out as in the
# repository, so that the documents' links to each other and to the pictures hold.
install(FILES README.md CHANGELOG.md DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT development)
install(DIRECTORY docs/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs COMPONENT development
  FILES_MATCHING PATTERN "*.md" PATTERN "*.cpp" PATTERN "*.py" PATTERN "*.png")
install(DIRECTORY examples/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples COMPONENT development
  FILES_MATCHING PATTERN "*.cpp" PATTERN "*.json" PATTERN "*.csv" PATTERN "*.png" PATTERN "*.ipynb")

# The API reference from the public headers: cmake --build <dir> --target docs.
find_package(Doxygen QUIET)
if(DOXYGEN_EXECUTABLE)
  set(PLOTWICK_DOCS_COMMAND ${CMAKE_COMMAND} -DDOXYGEN=${DOXYGEN_EXECUTABLE} -DSOURCE_DIR=${PROJECT_SOURCE_DIR}
    -DOUTPUT_DIR=${PROJECT_BINARY_DIR}/docs -DVERSION=${PROJECT_VERSION} -P ${PROJECT_SOURCE_DIR}/docs/reference.cmake)
  add_custom_target(docs COMMAND ${PLOTWICK_DOCS_COMMAND} VERBATIM
    COMMENT "API reference in ${PROJECT_BINARY_DIR}/docs/html")
endif()

# The Debian packages, one per install component, from one run of cpack -G DEB in the build folder:
#   libplotwick1      the shared libraries (a shared build only; a static one has none to ship)
#   libplotwick-dev   headers, static libraries or the shared libraries' links, CMake and pkg-config
#                     files, the guide and examples
#   plotwick          the command
#   python3-plotwick  the Python module
# Configure with -DCMAKE_INSTALL_PREFIX=/usr for Debian's folders.
set(CPACK_PACKAGE_NAME plotwick)
set(CPACK_PACKAGE_VENDOR "Plotwick")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Pie, line and bar charts as XAML, SVG, PNG and PDF")
set(CPACK_PACKAGE_CONTACT "Plotwick developers <plotwick@localhost>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_GENERATOR DEB)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS ON)
# The run-time dependencies of each package's programs and libraries, as dpkg-shlibdeps finds
# them; our own libraries, which no installed package holds yet, are found where they were built
# and named by the component dependencies below.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${PROJECT_BINARY_DIR})

set(CPACK_COMPONENTS_ALL development)
if(BUILD_SHARED_LIBS)
  list(APPEND CPACK_COMPONENTS_ALL libraries)
  set(CPACK_DEBIAN_LIBRARIES_PACKAGE_NAME libplotwick${PROJECT_VERSION_MAJOR})
  set(CPACK_DEBIAN_LIBRARIES_PACKAGE_SECTION libs)
  set(CPACK_COMPONENT_LIBRARIES_DESCRIPTION "Plotwick chart libraries\n The shared libraries of Plotwick: the markup kit, the pie, line and bar charts, the renderer, fit, which chooses axes and sizes, and the chart documents.")
  set(CPACK_COMPONENT_DEVELOPMENT_DEPENDS libraries)
else()
  # Static libraries carry their dependencies to the consumer's link.
  set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_DEPENDS "libexpat1-dev")
  if(TARGET plotwick_render)
    string(APPEND CPACK_DEBIAN_DEVELOPMENT_PACKAGE_DEPENDS ", libpango1.0-dev, libharfbuzz-dev, libcairo2-dev")
  endif()
endif()
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_NAME libplotwick-dev)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_RECOMMENDS "pkg-config, cmake")
set(CPACK_COMPONENT_DEVELOPMENT_DESCRIPTION "Plotwick chart libraries: development files\n Headers, CMake package and pkg-config files of Plotwick, with its guide and examples.")
if(EXISTS ${PROJECT_SOURCE_DIR}/cli/CMakeLists.txt)
  list(APPEND CPACK_COMPONENTS_ALL command)
  set(CPACK_DEBIAN_COMMAND_PACKAGE_NAME plotwick)
  set(CPACK_DEBIAN_COMMAND_PACKAGE_SECTION graphics)
  set(CPACK_COMPONENT_COMMAND_DESCRIPTION "Chart documents to XAML, SVG, PNG and PDF\n The plotwick command turns chart documents (JSON and CSV data) into pictures.")
  if(BUILD_SHARED_LIBS)
    set(CPACK_COMPONENT_COMMAND_DEPENDS libraries)
  endif()
endif()
if(PLOTWICK_BUILD_PYTHON)
  list(APPEND CPACK_COMPONENTS_ALL python)
  set(CPACK_DEBIAN_PYTHON_PACKAGE_NAME python3-plotwick)
  set(CPACK_DEBIAN_PYTHON_PACKAGE_SECTION python)
  set(CPACK_COMPONENT_PYTHON_DESCRIPTION "Plotwick charts from Python\n The plotwick module: the chart object model, numpy and pandas data, pictures and notebook display.")
  # The interpreter the module was built for (its ABI is that minor version's) and numpy, which
  # the module imports; pandas only for the frame helpers.
  math(EXPR plotwick_python_next "${Python3_VERSION_MINOR} + 1")
  set(CPACK_DEBIAN_PYTHON_PACKAGE_DEPENDS
    "python3 (>= ${Python3_VERSION_MAJOR}.${Python3_VERSION_MINOR}), python3 (<< ${Python3_VERSION_MAJOR}.${plotwick_python_next}), python3-numpy")
  set(CPACK_DEBIAN_PYTHON_PACKAGE_SUGGESTS "python3-pandas, jupyter-notebook")
  if(BUILD_SHARED_LIBS)
    set(CPACK_COMPONENT_PYTHON_DEPENDS libraries)
  endif()
endif()
include(CPack)
