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
