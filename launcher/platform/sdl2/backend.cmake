# The Linux backend: an SDL2 shaped window with OpenGL drawing, the pointer read from X11,
# and the game started by a double fork.
pkg_check_modules(LAUNCHER_SDL2 REQUIRED IMPORTED_TARGET sdl2)
pkg_check_modules(LAUNCHER_GL REQUIRED IMPORTED_TARGET gl)
pkg_check_modules(LAUNCHER_X11 REQUIRED IMPORTED_TARGET x11)
set(LAUNCHER_BACKEND_SYSTEM_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/process.cpp
  ${CMAKE_CURRENT_LIST_DIR}/replace_file.cpp)
set(LAUNCHER_BACKEND_WINDOW_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/sdl_window.cpp
  ${CMAKE_CURRENT_LIST_DIR}/gl_painter.cpp)
set(LAUNCHER_BACKEND_LIBRARIES PkgConfig::LAUNCHER_SDL2 PkgConfig::LAUNCHER_GL PkgConfig::LAUNCHER_X11)
set(LAUNCHER_BACKEND_LINK_OPTIONS "")
