# Compiler launcher, warnings and sanitizers shared by every target.

find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM)
  set(CMAKE_C_COMPILER_LAUNCHER "${CCACHE_PROGRAM}")
  set(CMAKE_CXX_COMPILER_LAUNCHER "${CCACHE_PROGRAM}")
endif()

add_compile_options(-Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wno-sign-conversion)
# GCC 12 at -O2 reports overlapping copies inside std::string concatenation that cannot happen
# (a known false positive of its -Wrestrict); it would bury real warnings of optimised builds.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  add_compile_options(-Wno-restrict)
endif()

if(KX_SANITIZE OR KX_FUZZ)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined
                      -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()
if(KX_FUZZ)
  # Coverage feedback for libFuzzer in every library the fuzz targets link.
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()

# kx_add_module(name SOURCES ... DEPENDS ...): one library per folder under src/.
function(kx_add_module name)
  cmake_parse_arguments(ARG "" "" "SOURCES;PUBLIC_DEPENDS;PRIVATE_DEPENDS" ${ARGN})
  add_library(kx_${name} STATIC ${ARG_SOURCES})
  target_include_directories(kx_${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(kx_${name} PUBLIC ${ARG_PUBLIC_DEPENDS} PRIVATE ${ARG_PRIVATE_DEPENDS})
endfunction()

# kx_add_test(name LABEL label SOURCES ... DEPENDS ...): one test binary per library.
function(kx_add_test name)
  cmake_parse_arguments(ARG "" "LABEL" "SOURCES;DEPENDS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${ARG_DEPENDS} GTest::gtest GTest::gtest_main GTest::gmock)
  gtest_discover_tests(${name} PROPERTIES LABELS ${ARG_LABEL} TIMEOUT 120 DISCOVERY_TIMEOUT 60)
endfunction()

# kx_add_split_test(name SOURCES ... DEPENDS ...): one test binary whose suites with "Loopback"
# in their name open sockets on 127.0.0.1 and are labelled "integration", the others "unit".
function(kx_add_split_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${ARG_DEPENDS} Threads::Threads GTest::gtest
                                        GTest::gtest_main GTest::gmock)
  gtest_discover_tests(${name} TEST_FILTER "-*Loopback*"
    PROPERTIES LABELS unit TIMEOUT 120 DISCOVERY_TIMEOUT 60)
  gtest_discover_tests(${name} TEST_FILTER "*Loopback*"
    PROPERTIES LABELS integration TIMEOUT 120 DISCOVERY_TIMEOUT 60)
endfunction()
