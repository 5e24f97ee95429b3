# What `cmake --install` puts where and the Debian package CPack makes of it
# (`cpack -G DEB` in the build folder: ferrowind_<version>_amd64.deb).

set(FERROWIND_PACKAGE_NAME ferrowind)
set(FERROWIND_MAINTAINER "${FERROWIND_VENDOR} <ferrowind@kestrune.invalid>")
get_filename_component(bundle_name ${FERROWIND_BUNDLE} NAME)
set(readable OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)

# The VST 3 bundle. The binary goes in as a target so that CPack strips it; a plug-in is
# loaded, never run, so it is not executable.
install(TARGETS ${FERROWIND_MODULE}
  LIBRARY DESTINATION lib/vst3/${bundle_name}/Contents/x86_64-linux PERMISSIONS ${readable})
install(DIRECTORY ${FERROWIND_BUNDLE}/Contents/Resources
  DESTINATION lib/vst3/${bundle_name}/Contents FILE_PERMISSIONS ${readable})

# VST 2 hosts load a plain .so from their folder: a link into the bundle, where the module
# finds its resources.
set(package_dir ${CMAKE_BINARY_DIR}/package)
file(MAKE_DIRECTORY ${package_dir})
file(CREATE_LINK ../vst3/${bundle_name}/Contents/x86_64-linux/${FERROWIND_MODULE}.so
  ${package_dir}/${FERROWIND_MODULE}.so SYMBOLIC)
install(FILES ${package_dir}/${FERROWIND_MODULE}.so DESTINATION lib/vst)
# CLAP hosts load files named *.clap from /usr/lib/clap: the same link, under that name.
file(CREATE_LINK ../vst3/${bundle_name}/Contents/x86_64-linux/${FERROWIND_MODULE}.so
  ${package_dir}/${FERROWIND_MODULE}.clap SYMBOLIC)
install(FILES ${package_dir}/${FERROWIND_MODULE}.clap DESTINATION lib/clap)

# The LV2 bundle, once the build names its folder in FERROWIND_LV2_BUNDLE: the binaries as
# targets, stripped like the VST 3 one, the description and resources as they are.
if(FERROWIND_LV2_BUNDLE)
  get_filename_component(lv2_name ${FERROWIND_LV2_BUNDLE} NAME)
  install(TARGETS ferrowind_lv2_dsp ferrowind_lv2_ui
    LIBRARY DESTINATION lib/lv2/${lv2_name}/Contents/x86_64-linux PERMISSIONS ${readable})
  install(DIRECTORY ${FERROWIND_LV2_BUNDLE} DESTINATION lib/lv2 FILE_PERMISSIONS ${readable}
    PATTERN "*.so" EXCLUDE)
endif()

install(DIRECTORY ${FERROWIND_PRESETS_DIR}/
  DESTINATION share/vst3/presets/${FERROWIND_PRESETS_SUBFOLDER}
  FILE_PERMISSIONS ${readable} FILES_MATCHING PATTERN "*.vstpreset")

install(TARGETS ferrowind-render RUNTIME DESTINATION bin)

# Manual page and changelog compressed as Debian keeps them: gzip -9, no name or time stamp.
set(debian ${PROJECT_SOURCE_DIR}/packaging/debian)
add_custom_command(
  OUTPUT ${package_dir}/ferrowind-render.1.gz ${package_dir}/changelog.gz
  COMMAND gzip -9nc ${debian}/ferrowind-render.1 > ${package_dir}/ferrowind-render.1.gz
  COMMAND gzip -9nc ${debian}/changelog > ${package_dir}/changelog.gz
  DEPENDS ${debian}/ferrowind-render.1 ${debian}/changelog
  COMMENT "Compressing the manual page and changelog")
add_custom_target(ferrowind_package_docs ALL
  DEPENDS ${package_dir}/ferrowind-render.1.gz ${package_dir}/changelog.gz)
install(FILES ${package_dir}/ferrowind-render.1.gz DESTINATION share/man/man1 PERMISSIONS ${readable})
install(FILES ${package_dir}/changelog.gz ${debian}/copyright
  DESTINATION share/doc/${FERROWIND_PACKAGE_NAME} PERMISSIONS ${readable})

# The changelog's latest entry must name the version being packaged.
file(STRINGS ${debian}/changelog changelog_head LIMIT_COUNT 1)
if(NOT changelog_head MATCHES "^${FERROWIND_PACKAGE_NAME} \\(${PROJECT_VERSION}\\) ")
  message(WARNING "packaging/debian/changelog: add an entry for ${PROJECT_VERSION}")
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${FERROWIND_PACKAGE_NAME})
set(CPACK_PACKAGE_VENDOR ${FERROWIND_VENDOR})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "guitar and bass amplifier simulator plug-in (VST 3, VST 2, CLAP)")
# The long description; CPack puts the summary above it.
set(CPACK_PACKAGE_DESCRIPTION "Ferrowind is a valve amplifier simulator for guitar and bass: a preamp
with three stages, fifteen passive tone stacks, a power stage and a miked
speaker cabinet, all computed in double precision at the host's rate.
.
This package holds the plug-in for VST 3 hosts (/usr/lib/vst3), VST 2
hosts (/usr/lib/vst) and CLAP hosts (/usr/lib/clap), its 13 factory presets as .vstpreset files, and
ferrowind-render, which runs audio files through the plug-in without a
host.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${FERROWIND_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${FERROWIND_VENDOR_URL})
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
include(CPack)
