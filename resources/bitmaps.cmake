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

# One drawer program <exe> built from <drawer>, run at build time to write <out>.
function(zeph_drawn_picture exe drawer out comment)
  add_executable(${exe} "${drawer}")
  target_include_directories(${exe} PRIVATE ${CMAKE_SOURCE_DIR})
  add_custom_command(OUTPUT "${out}" COMMAND ${exe} "${out}" DEPENDS ${exe} COMMENT "${comment}" VERBATIM)
endfunction()

# The table source that embeds <program>'s drawn <kind> (lines "id path" in <manifest>),
# generated at build time from the <pictures> files; its path is left in <outVar>.
function(zeph_embedded_pictures program kind manifest pictures outVar)
  string(TOLOWER "${program}" lower)
  set(embed "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/embed.cmake")
  set(manifestFile "${CMAKE_CURRENT_BINARY_DIR}/${lower}_${kind}.txt")
  file(CONFIGURE OUTPUT "${manifestFile}" CONTENT "${manifest}")
  set(generated "${CMAKE_CURRENT_BINARY_DIR}/${lower}_${kind}.cpp")
  add_custom_command(OUTPUT "${generated}"
                     COMMAND ${CMAKE_COMMAND} -DPROGRAM=${program} -DMANIFEST=${manifestFile} -DOUT=${generated}
                             -P "${embed}"
                     DEPENDS ${pictures} "${manifestFile}" "${embed}"
                     COMMENT "Embedding the ${kind} of ${program}" VERBATIM)
  set(${outVar} "${generated}" PARENT_SCOPE)
endfunction()

function(zeph_program_bitmaps program)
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
    set(out "${CMAKE_CURRENT_BINARY_DIR}/${id}.bmp")
    zeph_drawn_picture(zeph_draw_${lower}_${id} "${drawer}" "${out}" "Drawing ${program} bitmap ${id}")
    string(APPEND manifest "${id} ${out}\n")
    list(APPEND bitmaps "${out}")
  endforeach()
  zeph_embedded_pictures(${program} bitmaps "${manifest}" "${bitmaps}" generated)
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
  string(TOLOWER "${program}" lower)
  set(icon "${CMAKE_CURRENT_BINARY_DIR}/icon${id}.ico")
  zeph_drawn_picture(zeph_draw_${lower}_icon_${id} "${drawer}" "${icon}" "Drawing ${program} icon ${id}")
  zeph_embedded_pictures(${program} icons "${id} ${icon}\n" "${icon}" generated)
  target_sources(resources_${lower}_data PRIVATE "${generated}")
endfunction()
