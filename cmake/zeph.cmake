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
# one. It carries the loader, which registers itself when linked (so it goes in whole), and
# every module the display backend calls back into, whole as well and exported, since the
# backend is opened at run time and finds them in the program.
function(zeph_link_display program)
  target_link_libraries(${program} PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,platform_display_loader>"
                                           ${ZEPH_DISPLAY_HOST_LIBRARIES})
  set(whole)
  foreach(lib IN LISTS ZEPH_DISPLAY_HOST_LIBRARIES)
    list(APPEND whole $<TARGET_FILE:${lib}>)
  endforeach()
  # As linker options, ahead of the libraries: the same archives then come again in their
  # usual place, where nothing is left to take from them.
  target_link_options(${program} PRIVATE "LINKER:--whole-archive" ${whole} "LINKER:--no-whole-archive")
  set_target_properties(${program} PROPERTIES ENABLE_EXPORTS ON)
  add_dependencies(${program} zephdisplay ${ZEPH_DISPLAY_HOST_LIBRARIES})
endfunction()
