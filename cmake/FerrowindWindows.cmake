# What the Windows cross build needs besides the folders' own rules. Debian ships no MinGW
# builds of GoogleTest, Google Benchmark or libsndfile: GoogleTest is built from its source
# package, the benchmarks are left out, and the tools get a WAV-only stand-in for libsndfile.

set(FERROWIND_BENCH OFF CACHE BOOL "" FORCE)
# M_PI and friends, which MinGW's headers hide in strict standard mode.
add_compile_definitions(_USE_MATH_DEFINES)

if(FERROWIND_TESTS AND NOT TARGET GTest::gtest)
  set(FERROWIND_GTEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest sources for the cross build")
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  add_subdirectory(${FERROWIND_GTEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
endif()

add_subdirectory(${PROJECT_SOURCE_DIR}/tools/win32/sndfile ${CMAKE_BINARY_DIR}/tools/win32/sndfile)

# The product's identity for the installer script (makensis, run by scripts/build-windows.sh).
get_filename_component(bundle_name ${FERROWIND_BUNDLE} NAME)
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/installer/identity.nsh CONTENT
"!define VERSION \"${PROJECT_VERSION}\"
!define VENDOR \"${FERROWIND_VENDOR}\"
!define CLASS_NAME \"${FERROWIND_CLASS_NAME}\"
!define URL \"${FERROWIND_VENDOR_URL}\"
")
