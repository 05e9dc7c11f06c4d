# Unity builds. Most of the time of compiling one of our sources goes to
# parsing the headers it includes (the system's, the standard library's, our
# own), and GCC gains nothing from precompiling them. The libraries and the
# program therefore compile their sources in batches, each batch one
# translation unit that parses the headers once. Batches of 16 by
# measurement: from nothing, batches of 8 cost half as much again, batches of
# 32 save under a tenth more and recompile twice as many sources after a
# change. The tests, compiled without optimisation, stay one source a unit.
#
# Every source still compiles alone (STAMPORA_UNITY_BUILD=OFF), and the names
# local to a source are unique in its library, so that any batching of its
# sources compiles and means what each source means alone.
option(STAMPORA_UNITY_BUILD "Compile the libraries' sources in batches, one translation unit a batch" ON)
set(STAMPORA_UNITY_BATCH_SIZE 16 CACHE STRING "Sources in one batch of a unity build (0: all of a target's)")

# The targets defined from here on, up to stampora_end_unity_build(), build
# in batches: a target takes the values current where it is defined.
macro(stampora_begin_unity_build)
  set(CMAKE_UNITY_BUILD ${STAMPORA_UNITY_BUILD})
  set(CMAKE_UNITY_BUILD_BATCH_SIZE ${STAMPORA_UNITY_BATCH_SIZE})
endmacro()

macro(stampora_end_unity_build)
  set(CMAKE_UNITY_BUILD OFF)
endmacro()
