# Precompiled headers. Most of our sources include the same standard headers
# (the tests GoogleTest too), and parsing them costs more than compiling most
# of our files: each target of several sources parses them once. The
# libraries precompile them with clang only: GCC's optimiser reports the
# inlined code of precompiled standard headers as if it were ours (false
# -Warray-bounds and -Wstringop-overflow errors). The tests' code is not
# optimised, so every compiler precompiles theirs.
option(STAMPORA_PRECOMPILED_HEADERS "Precompile the standard headers that most sources include" ON)

set(STAMPORA_PRECOMPILED
    <algorithm> <array> <atomic> <cmath> <cstdint> <cstring> <functional> <limits> <memory> <mutex> <optional>
    <span> <string> <string_view> <utility> <vector>)

# ccache caches clang's compiles that use a precompiled header only when the
# header carries no time stamp. A header that ccache serves to a clone at
# another path names the first clone's files, so it carries their contents as
# well.
if(STAMPORA_PRECOMPILED_HEADERS AND CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  add_compile_options("$<$<COMPILE_LANGUAGE:CXX>:SHELL:-Xclang -fno-pch-timestamp>"
                      "$<$<COMPILE_LANGUAGE:CXX>:SHELL:-Xclang -fmodules-embed-all-files>")
endif()

# Precompiles the common headers and HEADERS for TARGET when it has a few C++
# sources: for fewer, the header costs more than it saves.
# stampora_precompile_headers(TARGET HEADERS...)
function(stampora_precompile_headers target)
  get_target_property(sources ${target} SOURCES)
  list(FILTER sources INCLUDE REGEX "\\.cpp$")
  list(LENGTH sources count)
  if(STAMPORA_PRECOMPILED_HEADERS AND count GREATER_EQUAL 4)
    target_precompile_headers(${target} PRIVATE ${STAMPORA_PRECOMPILED} ${ARGN})
  endif()
endfunction()

# Every library and program under DIR without precompiled headers of its own
# gets the common ones, where the compiler is clang.
function(stampora_precompile_tree dir)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    return()
  endif()
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    get_target_property(headers ${target} PRECOMPILE_HEADERS)
    if(type MATCHES "^(STATIC_LIBRARY|EXECUTABLE)$" AND NOT headers)
      stampora_precompile_headers(${target})
    endif()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(subdir IN LISTS subdirs)
    stampora_precompile_tree(${subdir})
  endforeach()
endfunction()
