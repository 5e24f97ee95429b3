# The Windows module: one DLL named FerrowindV0030.vst3, in the bundle layout
# (Contents/x86_64-win/) and as a single file for hosts that scan plain files. The GUI
# description and its PNGs are module resources of type "DATA" and "PNG", named by their file
# names in upper case; the exports are exactly those of the .def file.
enable_language(RC)

set(FERROWIND_BUNDLE_BINARY ${FERROWIND_BUNDLE}/Contents/x86_64-win/FerrowindV0030.vst3 CACHE INTERNAL "")
set(FERROWIND_SINGLE_FILE ${CMAKE_BINARY_DIR}/single-file/FerrowindV0030.vst3 CACHE INTERNAL "")

set(rc_text "// Generated from the staged editor resources; do not edit.\n")
foreach(file ${FERROWIND_UI_RESOURCE_FILES})
  get_filename_component(name ${file} NAME)
  string(TOUPPER ${name} resource_name)
  if(name MATCHES "\\.[pP][nN][gG]$")
    set(type PNG)
  else()
    set(type DATA)
  endif()
  string(APPEND rc_text "${resource_name} ${type} \"${file}\"\n")
endforeach()
set(rc_file ${CMAKE_CURRENT_BINARY_DIR}/FerrowindV0030.rc)
file(CONFIGURE OUTPUT ${rc_file} CONTENT "${rc_text}")
set_source_files_properties(${rc_file} PROPERTIES OBJECT_DEPENDS "${FERROWIND_UI_RESOURCE_FILES}")

target_sources(FerrowindV0030 PRIVATE ${rc_file} ${CMAKE_CURRENT_LIST_DIR}/FerrowindV0030.def)
# Shipped without its symbol table (2 MB of the DLL).
target_link_options(FerrowindV0030 PRIVATE -Wl,--no-undefined $<$<CONFIG:Release>:-s>)
set_target_properties(FerrowindV0030 PROPERTIES
  PREFIX ""
  SUFFIX ".vst3"
  OUTPUT_NAME FerrowindV0030
  LIBRARY_OUTPUT_DIRECTORY ${FERROWIND_BUNDLE}/Contents/x86_64-win
  LINK_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/FerrowindV0030.def)
add_custom_command(TARGET FerrowindV0030 POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/single-file
  COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_FILE:FerrowindV0030> ${FERROWIND_SINGLE_FILE}
  VERBATIM)
