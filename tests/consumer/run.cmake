# The consumer checks of the installed package, one STEP a test:
#   install      cmake --install BUILD_DIR into PREFIX
#   cmake        the CMake consumer against PREFIX (find_package), built afresh and run
#   pkgconfig    the Makefile consumer against PREFIX through pkg-config alone, built and run
#   package      a shared build of SOURCE_DIR in WORK_DIR, installed into PREFIX and packed as a .deb
#   deb          the .debs of WORK_DIR checked, unpacked together with dpkg -x, and both consumers against them
#   dpkg         the .debs installed together with dpkg -i, used from the system's folders, and purged
# Consumers are built afresh each time: headers under an imported target's include directories are
# system headers, whose changes an incremental build need not notice.

# Runs a command; a failure ends the test. The consumers print a chart's XAML, kept quiet here.
function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE result OUTPUT_VARIABLE output)
  if(NOT result EQUAL 0)
    string(REPLACE ";" " " command "${ARGN}")
    message(FATAL_ERROR "failed (${result}): ${command}\n${output}")
  endif()
endfunction()

# The folder of the libraries under a prefix: lib or Debian's lib/<multiarch>.
function(find_libdir prefix out)
  file(GLOB_RECURSE configs LIST_DIRECTORIES false "${prefix}/*/plotwickConfig.cmake")
  if(NOT configs)
    message(FATAL_ERROR "no plotwickConfig.cmake under ${prefix}")
  endif()
  list(GET configs 0 config)
  get_filename_component(libdir "${config}/../../.." ABSOLUTE)
  set(${out} "${libdir}" PARENT_SCOPE)
endfunction()

# Configures, builds and runs the CMake consumer against a prefix.
function(cmake_consumer prefix build_dir)
  file(REMOVE_RECURSE "${build_dir}")
  set(components "-DPLOTWICK_COMPONENTS=document")
  if(WITH_RENDER)
    # fit brings the renderer it needs.
    set(components "-DPLOTWICK_COMPONENTS=fit,document")
  endif()
  run(${CMAKE_COMMAND} -S "${SOURCE_DIR}" -B "${build_dir}" "-DCMAKE_PREFIX_PATH=${prefix}"
      "-DCMAKE_CXX_COMPILER=${CXX_COMPILER}" "-DWITH_RENDER=${WITH_RENDER}" ${components})
  run(${CMAKE_COMMAND} --build "${build_dir}")
  # The programs find shared libraries through the run path CMake gives them in a build tree.
  run("${build_dir}/consumer")
  run("${build_dir}/document_consumer")
  if(WITH_RENDER)
    run("${build_dir}/render_consumer")
    run("${build_dir}/fit_consumer")
  endif()
endfunction()

# Builds the Makefile consumer against a prefix through pkg-config, and runs it. With
# PKG_CONFIG_LIBDIR as the variable, pkg-config sees the package's .pc files and no others.
function(pkgconfig_consumer prefix build_dir variable)
  find_libdir("${prefix}" libdir)
  file(REMOVE_RECURSE "${build_dir}")
  file(MAKE_DIRECTORY "${build_dir}")
  set(flags "")
  if(NOT SHARED)
    set(flags "PKG_CONFIG_FLAGS=--static")
  endif()
  set(render "")
  if(WITH_RENDER)
    set(render "WITH_RENDER=1")
  endif()
  # No CMake package is looked at: only the compiler and pkg-config.
  run(${CMAKE_COMMAND} -E env "${variable}=${libdir}/pkgconfig" "CXX=${CXX_COMPILER}"
      make --no-print-directory -f "${SOURCE_DIR}/Makefile" "OUT=${build_dir}" ${flags} ${render})
  run(${CMAKE_COMMAND} -E env "LD_LIBRARY_PATH=${libdir}" "${build_dir}/consumer")
  run(${CMAKE_COMMAND} -E env "LD_LIBRARY_PATH=${libdir}" "${build_dir}/document_consumer")
  if(WITH_RENDER)
    run(${CMAKE_COMMAND} -E env "LD_LIBRARY_PATH=${libdir}" "${build_dir}/render_consumer")
    run(${CMAKE_COMMAND} -E env "LD_LIBRARY_PATH=${libdir}" "${build_dir}/fit_consumer")
  endif()
endfunction()

if(STEP STREQUAL "install")
  file(REMOVE_RECURSE "${PREFIX}")
  run(${CMAKE_COMMAND} --install "${BUILD_DIR}" --prefix "${PREFIX}")

elseif(STEP STREQUAL "cmake")
  cmake_consumer("${PREFIX}" "${WORK_DIR}/build")
  # A component the package does not have fails find_package, with the reason.
  execute_process(COMMAND ${CMAKE_COMMAND} -S "${SOURCE_DIR}" -B "${WORK_DIR}/build-missing"
                          "-DCMAKE_PREFIX_PATH=${PREFIX}" "-DPLOTWICK_COMPONENTS=nosuch"
                  RESULT_VARIABLE result OUTPUT_QUIET ERROR_VARIABLE error)
  file(REMOVE_RECURSE "${WORK_DIR}/build-missing")
  if(result EQUAL 0 OR NOT error MATCHES "nosuch")
    message(FATAL_ERROR "find_package(plotwick COMPONENTS nosuch) did not fail naming it:\n${error}")
  endif()

elseif(STEP STREQUAL "pkgconfig")
  pkgconfig_consumer("${PREFIX}" "${WORK_DIR}/build" PKG_CONFIG_PATH)

elseif(STEP STREQUAL "package")
  # The shared build as Debian would make it: prefix /usr, no tests; kept between runs, so that
  # an unchanged tree rebuilds quickly.
  run(${CMAKE_COMMAND} -S "${PROJECT_DIR}" -B "${WORK_DIR}/build" -G "${GENERATOR}"
      "-DCMAKE_CXX_COMPILER=${CXX_COMPILER}" -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=ON
      -DCMAKE_INSTALL_PREFIX=/usr "-DPLOTWICK_WARNINGS_AS_ERRORS=${WARNINGS_AS_ERRORS}"
      -DPLOTWICK_BUILD_TESTS=OFF -DPLOTWICK_BUILD_BENCHMARKS=OFF -DPLOTWICK_BUILD_EXAMPLES=OFF)
  run(${CMAKE_COMMAND} --build "${WORK_DIR}/build" --parallel 6)
  file(REMOVE_RECURSE "${PREFIX}")
  run(${CMAKE_COMMAND} --install "${WORK_DIR}/build" --prefix "${PREFIX}")
  file(GLOB old_packages "${WORK_DIR}/build/*.deb")
  if(old_packages)
    file(REMOVE ${old_packages})
  endif()
  execute_process(COMMAND cpack -G DEB WORKING_DIRECTORY "${WORK_DIR}/build" RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "cpack -G DEB failed")
  endif()

  # The installed command runs from the prefix, finding the libraries beside it by its run path.
  execute_process(COMMAND "${PREFIX}/bin/plotwick" --version RESULT_VARIABLE result OUTPUT_VARIABLE version ERROR_VARIABLE error)
  if(NOT result EQUAL 0 OR NOT version STREQUAL "${VERSION}\n")
    message(FATAL_ERROR "${PREFIX}/bin/plotwick --version failed (${result}): ${version}${error}")
  endif()

  # The shared library is versioned after the major version and exports the public API only.
  find_libdir("${PREFIX}" libdir)
  string(REGEX MATCH "^[0-9]+" major "${VERSION}")
  foreach(library IN ITEMS plotwick plotwick-render plotwick-document plotwick-fit)
    if(NOT EXISTS "${libdir}/lib${library}.so.${VERSION}")
      if(library MATCHES "^plotwick-(render|fit)$" AND NOT WITH_RENDER)
        continue()
      endif()
      message(FATAL_ERROR "lib${library}.so.${VERSION} is not installed in ${libdir}")
    endif()
    execute_process(COMMAND readelf -d "${libdir}/lib${library}.so.${VERSION}" OUTPUT_VARIABLE dynamic)
    if(NOT dynamic MATCHES "Library soname: \\[lib${library}\\.so\\.${major}\\]")
      message(FATAL_ERROR "lib${library}: no SONAME lib${library}.so.${major}:\n${dynamic}")
    endif()
    if(NOT dynamic MATCHES "Flags: [^\n]*NODELETE")
      message(FATAL_ERROR "lib${library} can be unloaded while its parked threads run its code:\n${dynamic}")
    endif()
    execute_process(COMMAND nm -DC --defined-only "${libdir}/lib${library}.so.${VERSION}" OUTPUT_VARIABLE symbols)
    string(REGEX MATCHALL "[^\n]* plotwick::([a-z]+::)?details::[^\n]*" internal "${symbols}")
    if(internal)
      list(JOIN internal "\n" internal)
      message(FATAL_ERROR "lib${library} exports details:\n${internal}")
    endif()
    if(library STREQUAL "plotwick")
      set(entry "plotwick::CChartPie::Create()")
    elseif(library STREQUAL "plotwick-document")
      set(entry "plotwick::document::Load(")
    elseif(library STREQUAL "plotwick-render")
      set(entry "plotwick::render::RenderPng(")
    else()
      set(entry "plotwick::fit::Fit(")
    endif()
    string(FIND "${symbols}" " T ${entry}" found)
    if(found EQUAL -1)
      message(FATAL_ERROR "lib${library} does not export ${entry}")
    endif()
    # The renderer keeps its layout's arrays in the plotwick library's one list of kept buffers,
    # not in a copy of its own.
    if(library STREQUAL "plotwick-render")
      execute_process(COMMAND nm -D --undefined-only "${libdir}/lib${library}.so.${VERSION}" OUTPUT_VARIABLE imports)
      if(NOT imports MATCHES " U plotwick_spare_buffers\n" OR symbols MATCHES " plotwick_spare_buffers\n")
        message(FATAL_ERROR "lib${library} does not take its kept buffers from libplotwick")
      endif()
    endif()
  endforeach()

elseif(STEP STREQUAL "deb")
  # One CPack run made the four packages, each holding its part and naming what it needs.
  set(root "${WORK_DIR}/root")
  file(REMOVE_RECURSE "${root}")
  string(REGEX MATCH "^[0-9]+" major "${VERSION}")
  set(names libplotwick${major} libplotwick-dev plotwick)
  if(WITH_PYTHON)
    list(APPEND names python3-plotwick)
  endif()
  # name | what its Depends must name | files it must hold | files it must not hold
  set(libplotwick${major}_depends "libexpat1;libstdc\\+\\+6;libcairo2")
  # Listed as dpkg-deb -c shows them: a link as "name -> target".
  set(libplotwick${major}_files "/libplotwick\\.so\\.${VERSION}\n;/libplotwick\\.so\\.${major} -> ;/libplotwick-render\\.so\\.${VERSION}\n;/plotwick/plotwick-render-cairo\\.so\n;/plotwick/plotwick-render-pango\\.so\n;/libplotwick-document\\.so\\.${VERSION}\n;/libplotwick-fit\\.so\\.${VERSION}\n")
  set(libplotwick${major}_not "include/;\\.so -> ;bin/")
  set(libplotwick-dev_depends "libplotwick${major} \\(= ${VERSION}\\)")
  set(libplotwick-dev_files "include/plotwick/plotwick.hpp\n;cmake/plotwick/plotwickConfig.cmake\n;pkgconfig/plotwick.pc\n;pkgconfig/plotwick-document.pc\n;include/plotwick/document/load.hpp\n;pkgconfig/plotwick-fit.pc\n;include/plotwick/fit/fit.hpp\n;/libplotwick\\.so -> ;share/doc/plotwick/examples/pie_chart.cpp\n;share/doc/plotwick/docs/guide.md\n")
  set(libplotwick-dev_not "\\.so\\.${VERSION}\n;\\.so\\.${major} -> ;bin/")
  set(plotwick_depends "libplotwick${major} \\(= ${VERSION}\\)")
  set(plotwick_files "/usr/bin/plotwick\n")
  set(plotwick_not "include/;lib/")
  set(python3-plotwick_depends "libplotwick${major} \\(= ${VERSION}\\);python3 \\(>= 3\\.;python3-numpy")
  set(python3-plotwick_files "/usr/lib/python3/dist-packages/plotwick/__init__\\.py\n;/usr/lib/python3/dist-packages/plotwick/__init__\\.pyi\n;/usr/lib/python3/dist-packages/plotwick/_plotwick\\.cpython-[^/]*\\.so\n")
  set(python3-plotwick_not "include/;bin/;/libplotwick")
  set(debs "")
  foreach(name IN LISTS names)
    file(GLOB package "${WORK_DIR}/build/${name}_${VERSION}_*.deb")
    list(LENGTH package count)
    if(NOT count EQUAL 1)
      file(GLOB all "${WORK_DIR}/build/*.deb")
      message(FATAL_ERROR "expected one package ${name}_${VERSION}, found: ${all}")
    endif()
    list(APPEND debs "${package}")
    execute_process(COMMAND dpkg-deb -f "${package}" Depends OUTPUT_VARIABLE depends)
    foreach(needed IN LISTS ${name}_depends)
      if(NOT depends MATCHES "${needed}")
        message(FATAL_ERROR "Depends of ${name} lacks ${needed}: ${depends}")
      endif()
    endforeach()
    execute_process(COMMAND dpkg-deb -c "${package}" OUTPUT_VARIABLE contents)
    foreach(wanted IN LISTS ${name}_files)
      if(NOT contents MATCHES "${wanted}")
        message(FATAL_ERROR "${name} lacks ${wanted}:\n${contents}")
      endif()
    endforeach()
    foreach(unwanted IN LISTS ${name}_not)
      if(contents MATCHES "${unwanted}")
        message(FATAL_ERROR "${name} holds ${unwanted}, which belongs to another package:\n${contents}")
      endif()
    endforeach()
    run(dpkg-deb -x "${package}" "${root}")
  endforeach()
  file(WRITE "${WORK_DIR}/packages.txt" "${debs}")

  # The packages unpacked together work as an installation.
  cmake_consumer("${root}/usr" "${WORK_DIR}/deb-consumer")
  # The shared libraries' .pc files ask for no other package's development files.
  pkgconfig_consumer("${root}/usr" "${WORK_DIR}/deb-pkgconfig" PKG_CONFIG_LIBDIR)
  find_libdir("${root}/usr" libdir)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env "LD_LIBRARY_PATH=${libdir}" "${root}/usr/bin/plotwick" --version
                  OUTPUT_VARIABLE printed RESULT_VARIABLE result)
  if(NOT result EQUAL 0 OR NOT printed MATCHES "${VERSION}")
    message(FATAL_ERROR "plotwick --version printed '${printed}' (exit ${result}), not ${VERSION}")
  endif()

elseif(STEP STREQUAL "dpkg")
  # The packages installed together with dpkg -i, as a user installs them: dpkg checks that each
  # one's dependencies are met by the others and the system, the command and the module work from
  # their system folders with nothing set up, and a consumer builds against /usr. Then they are
  # purged again. Only as root, and only where no Plotwick package is installed already (it would
  # be replaced); the lock keeps two such runs on one machine apart.
  file(READ "${WORK_DIR}/packages.txt" debs)
  execute_process(COMMAND id -u OUTPUT_VARIABLE uid OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT uid STREQUAL "0")
    message("not root: dpkg -i left out")
    return()
  endif()
  file(LOCK "/tmp/plotwick-dpkg-test.lock" TIMEOUT 900)
  # A run that was stopped between installing and purging leaves its packages behind, and says so
  # in this marker: those are purged before the check, a user's own installation never.
  set(marker "/var/tmp/plotwick-dpkg-test.installed")
  if(EXISTS "${marker}")
    file(READ "${marker}" left_behind)
    execute_process(COMMAND dpkg -P ${left_behind} OUTPUT_QUIET ERROR_QUIET)
    file(REMOVE "${marker}")
  endif()
  execute_process(COMMAND dpkg-query -W -f "\${Package} \${Status}\n" libplotwick-dev plotwick python3-plotwick
                  OUTPUT_VARIABLE installed ERROR_QUIET)
  if(installed MATCHES "install ok installed")
    message(FATAL_ERROR "Plotwick packages are installed on this machine already; remove them to run this test:\n${installed}")
  endif()
  set(names "")
  foreach(deb IN LISTS debs)
    execute_process(COMMAND dpkg-deb -f "${deb}" Package OUTPUT_VARIABLE name OUTPUT_STRIP_TRAILING_WHITESPACE)
    list(APPEND names "${name}")
  endforeach()
  file(WRITE "${marker}" "${names}")
  execute_process(COMMAND dpkg -i ${debs} RESULT_VARIABLE installed_result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  set(failure "")
  if(NOT installed_result EQUAL 0)
    set(failure "dpkg -i failed:\n${output}")
  else()
    set(checks "/usr/bin/plotwick --version")
    if(WITH_PYTHON)
      list(APPEND checks "/usr/bin/python3 ${SOURCE_DIR}/installed_check.py")
    endif()
    foreach(check IN LISTS checks)
      execute_process(COMMAND sh -c "cd / && env -u PYTHONPATH -u LD_LIBRARY_PATH ${check}"
                      RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
      if(NOT result EQUAL 0)
        string(APPEND failure "failed: ${check}\n${output}\n")
      endif()
    endforeach()
    file(REMOVE_RECURSE "${WORK_DIR}/dpkg-consumer")
    execute_process(COMMAND ${CMAKE_COMMAND} -S "${SOURCE_DIR}" -B "${WORK_DIR}/dpkg-consumer"
                            "-DCMAKE_CXX_COMPILER=${CXX_COMPILER}" -DWITH_RENDER=ON -DPLOTWICK_COMPONENTS=render,document
                    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
    if(result EQUAL 0)
      execute_process(COMMAND ${CMAKE_COMMAND} --build "${WORK_DIR}/dpkg-consumer" RESULT_VARIABLE result
                      OUTPUT_VARIABLE output ERROR_VARIABLE output)
    endif()
    foreach(program IN ITEMS render_consumer document_consumer)
      if(result EQUAL 0)
        execute_process(COMMAND "${WORK_DIR}/dpkg-consumer/${program}" RESULT_VARIABLE result
                        OUTPUT_QUIET ERROR_VARIABLE output)
      endif()
    endforeach()
    if(NOT result EQUAL 0)
      string(APPEND failure "the consumer against /usr failed:\n${output}\n")
    endif()
  endif()
  execute_process(COMMAND dpkg -P ${names} RESULT_VARIABLE purged OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(NOT purged EQUAL 0)
    string(APPEND failure "dpkg -P ${names} failed:\n${output}\n")
  else()
    file(REMOVE "${marker}")
  endif()
  if(failure)
    message(FATAL_ERROR "${failure}")
  endif()

else()
  message(FATAL_ERROR "unknown STEP '${STEP}'")
endif()
