# The libraries the host builds on, looked up once for the whole tree.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
pkg_check_modules(VIPS REQUIRED IMPORTED_TARGET GLOBAL vips-cpp)
pkg_check_modules(EXIV2 REQUIRED IMPORTED_TARGET GLOBAL exiv2)

# FLTK 1.3 through its CMake config (Debian's needs fluid and dpkg-architecture present, both
# installed by scripts/install-deps). The host's windows also speak to Xlib directly.
find_package(FLTK CONFIG REQUIRED)
find_package(X11 REQUIRED)
add_library(Vitrine::FLTK INTERFACE IMPORTED GLOBAL)
target_include_directories(Vitrine::FLTK SYSTEM INTERFACE ${FLTK_INCLUDE_DIRS})
target_link_libraries(Vitrine::FLTK INTERFACE fltk X11::X11)
