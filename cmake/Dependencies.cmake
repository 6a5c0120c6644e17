# The libraries the host builds on, looked up once for the whole tree.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
pkg_check_modules(VIPS REQUIRED IMPORTED_TARGET GLOBAL vips-cpp)
pkg_check_modules(EXIV2 REQUIRED IMPORTED_TARGET GLOBAL exiv2)

# FLTK 1.3 as an imported target. Debian ships neither an fltk.pc nor a usable CMake config (its
# FLTKConfig.cmake requires the separate fluid package and names libraries through an unset
# DEB_HOST_MULTIARCH), so the header and the library are found here, once.
find_path(VITRINE_FLTK_INCLUDE FL/Fl.H REQUIRED)
find_library(VITRINE_FLTK_LIBRARY fltk REQUIRED)
find_package(X11 REQUIRED)
add_library(Vitrine::FLTK UNKNOWN IMPORTED GLOBAL)
set_target_properties(Vitrine::FLTK PROPERTIES
  IMPORTED_LOCATION ${VITRINE_FLTK_LIBRARY}
  INTERFACE_SYSTEM_INCLUDE_DIRECTORIES ${VITRINE_FLTK_INCLUDE}
  INTERFACE_LINK_LIBRARIES X11::X11)
