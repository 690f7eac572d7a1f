# plotwick_add_library(<target> EXPORT_NAME <name> OUTPUT_NAME <name>
#                      SOURCES <file>... HEADERS <file>... [DEPENDS <target>...] [PRIVATE_LIBS <lib>...])
#
# Adds a library of this project in three pieces:
#   <target>_objects   the sources compiled once, with hidden symbol visibility;
#   <target>           the installed library made of them, shared or static after BUILD_SHARED_LIBS,
#                      exporting only what its headers mark for export;
#   <target>_internal  what the tests link: the same objects as a static archive, so that tests
#                      reach the details/ code that a shared library does not export (an alias of
#                      <target> when that is static already).
# DEPENDS names other libraries of this project (their _internal piece goes into <target>_internal);
# PRIVATE_LIBS the outside libraries that only the implementation uses.
function(plotwick_add_library target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "EXPORT_NAME;OUTPUT_NAME" "SOURCES;HEADERS;DEPENDS;PRIVATE_LIBS")

  # Position-independent also when static, if the Python module links the libraries in.
  set(plotwick_pic ${BUILD_SHARED_LIBS})
  if(PLOTWICK_BUILD_PYTHON)
    set(plotwick_pic ON)
  endif()
  add_library(${target}_objects OBJECT ${arg_SOURCES})
  target_compile_features(${target}_objects PUBLIC cxx_std_20)
  target_compile_options(${target}_objects PRIVATE ${PLOTWICK_WARNINGS})
  target_include_directories(${target}_objects PRIVATE ${PROJECT_SOURCE_DIR})
  # Only the outside libraries' compile settings: linking one object library to another would not
  # bring its objects along.
  target_link_libraries(${target}_objects PRIVATE ${arg_PRIVATE_LIBS})
  set_target_properties(${target}_objects PROPERTIES
    CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON POSITION_INDEPENDENT_CODE ${plotwick_pic})

  add_library(${target} $<TARGET_OBJECTS:${target}_objects>)
  target_compile_features(${target} PUBLIC cxx_std_20)
  target_link_libraries(${target} PUBLIC ${arg_DEPENDS} PRIVATE ${arg_PRIVATE_LIBS})
  target_sources(${target} PUBLIC
    FILE_SET HEADERS BASE_DIRS ${PROJECT_SOURCE_DIR} FILES ${arg_HEADERS})
  set_target_properties(${target} PROPERTIES
    EXPORT_NAME ${arg_EXPORT_NAME} OUTPUT_NAME ${arg_OUTPUT_NAME} LINKER_LANGUAGE CXX
    VERSION ${PROJECT_VERSION} SOVERSION ${PROJECT_VERSION_MAJOR})

  if(BUILD_SHARED_LIBS)
    # The helper threads the libraries park between charts run the libraries' code: a library
    # closed by a host stays mapped, so that no parked thread is left in unmapped code.
    target_link_options(${target} PRIVATE LINKER:-z,nodelete)
    add_library(${target}_internal STATIC $<TARGET_OBJECTS:${target}_objects>)
    target_compile_features(${target}_internal PUBLIC cxx_std_20)
    target_include_directories(${target}_internal PUBLIC ${PROJECT_SOURCE_DIR})
    list(TRANSFORM arg_DEPENDS APPEND _internal OUTPUT_VARIABLE internal_depends)
    target_link_libraries(${target}_internal PUBLIC ${internal_depends} ${arg_PRIVATE_LIBS})
    set_target_properties(${target}_internal PROPERTIES
      OUTPUT_NAME ${arg_OUTPUT_NAME}-internal LINKER_LANGUAGE CXX)
  else()
    add_library(${target}_internal ALIAS ${target})
  endif()
endfunction()
