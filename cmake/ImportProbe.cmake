# import_probe: every object of the product's libraries linked as the product
# links, so that scripts/check-imports sees each DLL the product's code imports
# and a call into a library that nothing links fails to link here, also in
# code that the program itself does not use yet.

# The static libraries defined under DIR, leaving out the tests, benchmarks and
# fuzz harnesses.
function(stampora_product_libraries dir out)
  set(found)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "STATIC_LIBRARY")
      list(APPEND found ${target})
    endif()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(subdir IN LISTS subdirs)
    if(NOT subdir MATCHES "^${CMAKE_SOURCE_DIR}/(tests|bench|fuzz)$")
      stampora_product_libraries(${subdir} more)
      list(APPEND found ${more})
    endif()
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

stampora_product_libraries(${CMAKE_SOURCE_DIR} product_libraries)
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/import_probe.cpp CONTENT "int main() { return 0; }\n")
add_executable(import_probe ${CMAKE_BINARY_DIR}/import_probe.cpp)
# Each archive whole once; the libraries then bring what they link with. (The
# libraries link each other in a cycle, so CMake's own whole-archive feature
# would name each twice.)
list(TRANSFORM product_libraries REPLACE "(.+)" "$<TARGET_FILE:\\1>" OUTPUT_VARIABLE archives)
target_link_libraries(import_probe PRIVATE -Wl,--whole-archive ${archives} -Wl,--no-whole-archive
                                           ${product_libraries})
