# Cross-compiling for 32-bit Windows (the product) with mingw-w64's posix-thread compilers.
set(CMAKE_SYSTEM_PROCESSOR i686)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)
