# zeph_library(name SOURCES ... [DEPS ...]): a static library whose headers are included
# from the repository root ("platform/base/text.h").
function(zeph_library name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${A_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  if(A_DEPS)
    target_link_libraries(${name} PUBLIC ${A_DEPS})
  endif()
endfunction()

# zeph_test(name SOURCES ... [DEPS ...]): a GoogleTest executable registered with CTest.
function(zeph_test name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE ${A_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 120)
endfunction()

# zeph_link_display(program): the program shows its windows on a display when there is
# one. The display backend registers itself when it is linked, so it goes in whole.
function(zeph_link_display program)
  target_link_libraries(${program} PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,platform_display>")
endfunction()
