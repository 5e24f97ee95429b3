# The Windows back end replaces the X11, cairo and dlopen files: Win32 windows and timers,
# GDI+ drawing and PNG decoding, XmlLite, and the module's own resources.
ferrowind_folder_sources(SRC)
foreach(linux_only CX11Frame.cpp CX11Timer.cpp CCairoBitmap.cpp CCairoDrawContext.cpp CCairoOffscreen.cpp
                   CPlatformLinux.cpp CModuleResources.cpp)
  list(REMOVE_ITEM SRC ${CMAKE_CURRENT_SOURCE_DIR}/${linux_only})
endforeach()
file(GLOB WIN32_SRC CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/win32/*.cpp)
ferrowind_library(ferrowind_ui SOURCES ${SRC} ${WIN32_SRC} DEPS vst3sdk gdiplus shlwapi ole32 uuid gdi32 user32)
