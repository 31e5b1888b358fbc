# Compiled-in bitmaps. A program's folder under resources/ holds one drawer per bitmap,
# bitmapNNN.cpp (NNN the resource id), each a small program that draws with
# resources/bmp_writer.h and writes NNN.bmp at build time. Its CMakeLists.txt is:
#
#   include(${CMAKE_SOURCE_DIR}/resources/bitmaps.cmake)
#   zeph_program_bitmaps(<Program>)
#
# which embeds every drawn bitmap in the library resources_<program> (lower case). A
# program, or a test, links that library; LoadResPicture(id) then finds its bitmaps.
include_guard(GLOBAL)

function(zeph_program_bitmaps program)
  set(embed "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/embed.cmake")
  string(TOLOWER "${program}" lower)
  file(GLOB drawers CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/bitmap*.cpp")
  list(SORT drawers)
  set(manifest "")
  set(bitmaps "")
  foreach(drawer IN LISTS drawers)
    get_filename_component(stem "${drawer}" NAME_WE)
    string(REGEX REPLACE "^bitmap" "" id "${stem}")
    if(NOT id MATCHES "^[0-9]+$")
      continue()
    endif()
    set(exe zeph_draw_${lower}_${id})
    add_executable(${exe} "${drawer}")
    target_include_directories(${exe} PRIVATE ${CMAKE_SOURCE_DIR})
    set(out "${CMAKE_CURRENT_BINARY_DIR}/${id}.bmp")
    add_custom_command(OUTPUT "${out}" COMMAND ${exe} "${out}" DEPENDS ${exe}
                       COMMENT "Drawing ${program} bitmap ${id}" VERBATIM)
    string(APPEND manifest "${id} ${out}\n")
    list(APPEND bitmaps "${out}")
  endforeach()
  set(manifestFile "${CMAKE_CURRENT_BINARY_DIR}/${lower}_bitmaps.txt")
  file(CONFIGURE OUTPUT "${manifestFile}" CONTENT "${manifest}")
  set(generated "${CMAKE_CURRENT_BINARY_DIR}/${lower}_bitmaps.cpp")
  add_custom_command(OUTPUT "${generated}"
                     COMMAND ${CMAKE_COMMAND} -DPROGRAM=${program} -DMANIFEST=${manifestFile} -DOUT=${generated}
                             -P "${embed}"
                     DEPENDS ${bitmaps} "${manifestFile}" "${embed}"
                     COMMENT "Embedding the bitmaps of ${program}" VERBATIM)
  add_library(resources_${lower}_data STATIC "${generated}")
  target_link_libraries(resources_${lower}_data PUBLIC platform_pictures)
  # Nothing refers to the table by name: it registers itself, so keep its object whole.
  add_library(resources_${lower} INTERFACE)
  target_link_libraries(resources_${lower} INTERFACE "$<LINK_LIBRARY:WHOLE_ARCHIVE,resources_${lower}_data>")
endfunction()

# zeph_program_icon(<Program> <id> <drawer.cpp>): the program's one icon, drawn at build time
# as an .ico file by its drawer and embedded in the same table as the bitmaps, which tells
# the two kinds apart by their bytes. Call after zeph_program_bitmaps.
function(zeph_program_icon program id drawer)
  set(embed "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/embed.cmake")
  string(TOLOWER "${program}" lower)
  set(exe zeph_draw_${lower}_icon_${id})
  add_executable(${exe} "${drawer}")
  target_include_directories(${exe} PRIVATE ${CMAKE_SOURCE_DIR})
  set(icon "${CMAKE_CURRENT_BINARY_DIR}/icon${id}.ico")
  add_custom_command(OUTPUT "${icon}" COMMAND ${exe} "${icon}" DEPENDS ${exe}
                     COMMENT "Drawing ${program} icon ${id}" VERBATIM)
  set(manifestFile "${CMAKE_CURRENT_BINARY_DIR}/${lower}_icons.txt")
  file(CONFIGURE OUTPUT "${manifestFile}" CONTENT "${id} ${icon}\n")
  set(generated "${CMAKE_CURRENT_BINARY_DIR}/${lower}_icons.cpp")
  add_custom_command(OUTPUT "${generated}"
                     COMMAND ${CMAKE_COMMAND} -DPROGRAM=${program} -DMANIFEST=${manifestFile} -DOUT=${generated}
                             -P "${embed}"
                     DEPENDS "${icon}" "${manifestFile}" "${embed}"
                     COMMENT "Embedding the icons of ${program}" VERBATIM)
  target_sources(resources_${lower}_data PRIVATE "${generated}")
endfunction()
