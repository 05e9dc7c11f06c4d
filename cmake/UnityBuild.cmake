# Unity builds. Most of the time of compiling one of our sources goes to
# parsing the headers it includes (the system's, the standard library's, our
# own), and GCC gains nothing from precompiling them. The libraries and the
# program therefore compile their sources in batches, each batch one
# translation unit that parses the headers once. Batches of 16 by
# measurement: from nothing, batches of 8 cost half as much again, batches of
# 32 save under a tenth more and recompile twice as many sources after a
# change. The test programs, compiled without optimisation, batch too, in
# batches of 8 by measurement: from nothing their objects cost a third (GCC
# for Windows) to three fifths (clang with sanitizers) of compiling each test
# file alone, batches of 16 save under a fifth more and recompile twice as
# many files after a change to one.
#
# Every source still compiles alone (STAMPORA_UNITY_BUILD=OFF), and the names
# local to a source are unique in its library or test program, so that any
# batching of its sources compiles and means what each source means alone.
option(STAMPORA_UNITY_BUILD "Compile the sources of the libraries and test programs in batches, one translation unit a batch" ON)
set(STAMPORA_UNITY_BATCH_SIZE 16 CACHE STRING "Sources in one batch of a library's unity build (0: all of a target's)")
set(STAMPORA_TEST_UNITY_BATCH_SIZE 8 CACHE STRING "Sources in one batch of a test program's unity build (0: all of a program's)")

# The targets defined from here on, up to stampora_end_unity_build(), build
# in batches of BATCH_SIZE sources: a target takes the values current where
# it is defined. stampora_begin_unity_build(BATCH_SIZE)
macro(stampora_begin_unity_build batch_size)
  set(CMAKE_UNITY_BUILD ${STAMPORA_UNITY_BUILD})
  set(CMAKE_UNITY_BUILD_BATCH_SIZE ${batch_size})
endmacro()

macro(stampora_end_unity_build)
  set(CMAKE_UNITY_BUILD OFF)
endmacro()
