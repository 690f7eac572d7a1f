# Keeps the guide's code blocks equal to the programs they come from. A block in docs/guide.md
# written as
#     <!-- snippet: docs/snippets/pie.cpp -->
#     ```cpp
#     ...
#     ```
# shows the lines of that file between its "[guide]" and "[guide end]" comment lines, less the
# indentation of the "[guide]" line.
#   cmake -DSOURCE_DIR=<source> -P docs/snippets.cmake              fails when a block differs
#   cmake -DSOURCE_DIR=<source> -DUPDATE=ON -P docs/snippets.cmake  rewrites the blocks
cmake_minimum_required(VERSION 3.25)

set(guide_file "${SOURCE_DIR}/docs/guide.md")
file(READ "${guide_file}" guide)

# The marked region of a file, dedented.
function(region path out)
  if(NOT EXISTS "${SOURCE_DIR}/${path}")
    message(FATAL_ERROR "${guide_file}: snippet ${path} does not exist")
  endif()
  file(READ "${SOURCE_DIR}/${path}" text)
  if(NOT text MATCHES "\n([ ]*)(//|#) \\[guide\\]\n")
    message(FATAL_ERROR "${path}: no [guide] line")
  endif()
  set(indent "${CMAKE_MATCH_1}")
  string(FIND "${text}" "${CMAKE_MATCH_0}" begin)
  string(LENGTH "${CMAKE_MATCH_0}" length)
  math(EXPR begin "${begin} + ${length}")
  string(SUBSTRING "${text}" ${begin} -1 text)
  if(NOT text MATCHES "(^|\n)[ ]*(//|#) \\[guide end\\]\n")
    message(FATAL_ERROR "${path}: no [guide end] line after [guide]")
  endif()
  string(FIND "${text}" "${CMAKE_MATCH_0}" end)
  if(end GREATER 0)
    string(SUBSTRING "${text}" 0 ${end} text)
    string(APPEND text "\n")
  else()
    set(text "")
  endif()
  if(indent)
    # Each match takes a whole line, so that a line loses the indentation once: a pattern that
    # starts with ^ would match again where the previous replacement ended.
    string(REGEX REPLACE "\n${indent}([^\n]*)" "\n\\1" text "\n${text}")
    string(SUBSTRING "${text}" 1 -1 text)
  endif()
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

set(result "")
set(rest "${guide}")
set(stale "")
set(count 0)
while(rest MATCHES "<!-- snippet: ([^ ]+) -->\n(```[a-z]*\n)")
  set(path "${CMAKE_MATCH_1}")
  set(fence "${CMAKE_MATCH_2}")
  string(FIND "${rest}" "${CMAKE_MATCH_0}" at)
  string(LENGTH "${CMAKE_MATCH_0}" length)
  math(EXPR body "${at} + ${length}")
  string(SUBSTRING "${rest}" 0 ${body} head)
  string(SUBSTRING "${rest}" ${body} -1 rest)
  string(FIND "${rest}" "```\n" close)
  if(close EQUAL -1)
    message(FATAL_ERROR "${guide_file}: the block of ${path} is not closed")
  endif()
  string(SUBSTRING "${rest}" 0 ${close} shown)
  string(SUBSTRING "${rest}" ${close} -1 rest)
  region("${path}" wanted)
  if(NOT shown STREQUAL wanted)
    string(APPEND stale " ${path}")
  endif()
  string(APPEND result "${head}${wanted}")
  math(EXPR count "${count} + 1")
endwhile()
string(APPEND result "${rest}")

if(count EQUAL 0)
  message(FATAL_ERROR "${guide_file}: no snippet blocks")
endif()
if(UPDATE)
  if(NOT result STREQUAL guide)
    file(WRITE "${guide_file}" "${result}")
    message(STATUS "rewrote the blocks of${stale}")
  endif()
elseif(stale)
  message(FATAL_ERROR "the guide's blocks differ from their programs:${stale}\n"
                      "Run: cmake -DSOURCE_DIR=. -DUPDATE=ON -P docs/snippets.cmake")
endif()
