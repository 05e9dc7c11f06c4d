# Build-specific compiler and linker settings.

# Debug information is line tables alone (-g1): the file and line of every
# frame in sanitizer reports and crash backtraces, at a fraction of the cost
# of full debug information to compile, link and store.
add_compile_options($<$<CONFIG:RelWithDebInfo>:-g1>)

if(STAMPORA_WIN32)
  # double is IEEE double through SSE2, long double stays x87 extended.
  add_compile_options(-msse2 -mfpmath=sse)
  # The product's code at -O3, chosen by measurement (scripts/bench): it
  # vectorises the resampling passes and row conversions, which -O2 leaves
  # scalar, and scales a photo about twice as fast; -funroll-loops on top
  # measured slower overall (the Lab conversion by half). SSE2 only, so that
  # every SSE2 PC runs it. GCC 12's deeper inlining at -O3 reports overlaps
  # in std::string's copies that cannot happen (-Wrestrict), and in the
  # tests' own code overflows of std::vector copies that cannot happen
  # either: the tests' code stays at -O2, the code they test does not.
  set(optimised_code "$<AND:$<CONFIG:RelWithDebInfo>,$<NOT:$<STREQUAL:$<TARGET_PROPERTY:SOURCE_DIR>,${CMAKE_SOURCE_DIR}/tests>>>")
  add_compile_options("$<${optimised_code}:-O3;-Wno-restrict>")
  add_compile_definitions(UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX
                          _WIN32_WINNT=0x0501 __USE_MINGW_ANSI_STDIO=1)
  add_link_options(-static -static-libgcc -static-libstdc++)
  # The 32-bit programs may use all of the 4 GB that 64-bit Windows gives a
  # 32-bit process (3 GB on 32-bit Windows started so), not only its lower
  # 2 GB: room for photos of 100 megapixels beside the preview's copy. No
  # code keeps an address in a signed 32-bit number.
  if(CMAKE_SIZEOF_VOID_P EQUAL 4)
    add_link_options(-Wl,--large-address-aware)
  endif()
  set(STAMPORA_DEPS "" CACHE PATH "Prefix of the cross-built dependencies")
  if(NOT STAMPORA_DEPS)
    message(FATAL_ERROR "Set STAMPORA_DEPS to the dependency prefix that scripts/setup builds")
  endif()
  list(PREPEND CMAKE_FIND_ROOT_PATH "${STAMPORA_DEPS}")
  list(PREPEND CMAKE_PREFIX_PATH "${STAMPORA_DEPS}")
  # Tests run through Wine, in the project's prefix.
  set(CMAKE_CROSSCOMPILING_EMULATOR "${CMAKE_SOURCE_DIR}/scripts/wine-run;${CMAKE_SYSTEM_PROCESSOR}")
  # Made once every library of the tree is defined.
  cmake_language(DEFER CALL include ${CMAKE_SOURCE_DIR}/cmake/ImportProbe.cmake)
else()
  option(STAMPORA_TSAN "Build the native core with ThreadSanitizer (in place of ASan and UBSan)" OFF)
  # Every sanitizer report fails the run: the checks do not recover, and the
  # tests and harnesses run with these options, which stop at the first report
  # and print its stack.
  set(STAMPORA_SANITIZER_ENVIRONMENT
      ASAN_OPTIONS=halt_on_error=1
      UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
      TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1)
  if(STAMPORA_TSAN)
    add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
    add_link_options(-fsanitize=thread)
  elseif(STAMPORA_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined -fno-sanitize-recover=all)
  endif()
  if(STAMPORA_FUZZ)
    if(STAMPORA_TSAN OR NOT STAMPORA_SANITIZE)
      message(FATAL_ERROR "The libFuzzer harnesses run under ASan and UBSan: STAMPORA_FUZZ needs STAMPORA_SANITIZE")
    endif()
    # The harnesses link the same library objects as the tests, so the code
    # they reach carries libFuzzer's coverage instrumentation; in the test
    # programs its hooks are the sanitizer runtime's empty defaults. The
    # tests' own code does without.
    add_compile_options("$<$<NOT:$<STREQUAL:$<TARGET_PROPERTY:SOURCE_DIR>,${CMAKE_SOURCE_DIR}/tests>>:-fsanitize=fuzzer-no-link>")
  endif()
endif()

# Debug information names the build folder ".", so that objects are the same
# whatever folder a clone builds in, and the compiler cache shares them.
add_compile_options(-fdebug-prefix-map=${CMAKE_BINARY_DIR}=.)

find_package(ZLIB REQUIRED)
find_package(Threads REQUIRED)
find_package(GTest REQUIRED)

# The sources of a directory that this build compiles: portable files always,
# files ending in _win32 only in the Windows builds and _posix only in the
# native ones. stampora_build_sources(DIR OUT)
function(stampora_build_sources dir out)
  file(GLOB all CONFIGURE_DEPENDS "${dir}/*.cpp")
  set(kept)
  foreach(f IN LISTS all)
    if(f MATCHES "_win32(_test)?\\.cpp$" AND NOT STAMPORA_WIN32)
      continue()
    endif()
    if(f MATCHES "_posix(_test)?\\.cpp$" AND STAMPORA_WIN32)
      continue()
    endif()
    list(APPEND kept "${f}")
  endforeach()
  set(${out} ${kept} PARENT_SCOPE)
endfunction()

# Adds the sources of a directory that this build compiles to a target.
function(stampora_sources target dir)
  stampora_build_sources(${dir} files)
  if(files)
    target_sources(${target} PRIVATE ${files})
  endif()
endfunction()

# A layer kept in one folder per concern: the sources of DIR and of every
# folder below it, each folder on the public include path so that a header is
# included by its name alone, wherever it sits.
function(stampora_source_tree target dir)
  file(GLOB_RECURSE entries LIST_DIRECTORIES true CONFIGURE_DEPENDS "${dir}/*")
  foreach(folder IN ITEMS "${dir}" LISTS entries)
    if(IS_DIRECTORY "${folder}")
      stampora_sources(${target} "${folder}")
      target_include_directories(${target} PUBLIC "${folder}")
    endif()
  endforeach()
endfunction()
