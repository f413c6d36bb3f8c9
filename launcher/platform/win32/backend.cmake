# The Windows backend: a Win32 popup window shaped with SetWindowRgn, frames composed in
# memory and shown through GDI, the game started with CreateProcessW. One static program
# file: it needs no DLL beside the system's own.
set(LAUNCHER_BACKEND_SYSTEM_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/process.cpp
  ${CMAKE_CURRENT_LIST_DIR}/quote_arguments.cpp
  ${CMAKE_CURRENT_LIST_DIR}/replace_file.cpp)
set(LAUNCHER_BACKEND_WINDOW_SOURCES ${CMAKE_CURRENT_LIST_DIR}/win32_window.cpp)
set(LAUNCHER_BACKEND_LIBRARIES gdi32 user32)
set(LAUNCHER_BACKEND_LINK_OPTIONS -static -mwindows)

# The program file's own icon, as Explorer shows it: the launcher's icon picture at the
# usual sizes, in a resource compiled with windres.
find_program(MAGICK_CONVERT convert REQUIRED)
set(LAUNCHER_ICON_FILE ${CMAKE_CURRENT_BINARY_DIR}/gfx/launcher.ico)
set(LAUNCHER_RESOURCE_FILE ${CMAKE_CURRENT_BINARY_DIR}/launcher.rc)
add_custom_command(
  OUTPUT ${LAUNCHER_ICON_FILE}
  COMMAND ${MAGICK_CONVERT} ${CMAKE_CURRENT_BINARY_DIR}/gfx/icon.png
          -define icon:auto-resize=64,48,32,16 ${LAUNCHER_ICON_FILE}
  DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/gfx/icon.png
  COMMENT "Making the launcher's program icon")
file(WRITE ${LAUNCHER_RESOURCE_FILE}.in "1 ICON \"${LAUNCHER_ICON_FILE}\"\n")
configure_file(${LAUNCHER_RESOURCE_FILE}.in ${LAUNCHER_RESOURCE_FILE} COPYONLY)
set_source_files_properties(${LAUNCHER_RESOURCE_FILE} PROPERTIES OBJECT_DEPENDS ${LAUNCHER_ICON_FILE})
list(APPEND LAUNCHER_BACKEND_WINDOW_SOURCES ${LAUNCHER_RESOURCE_FILE})
