# The Windows build: the module with its platform layer and support library, the host core for
# the Windows test host, and the Windows tests. Everything is linked statically (the C++ runtime
# too), so the module imports only system DLLs and the host's support library.
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
add_compile_definitions(UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0601)
add_link_options(-static -static-libgcc -static-libstdc++)
# Doubles computed in SSE2 registers, as on x86-64: the x87 unit's wider intermediates round
# some sizes the other way (350 / (320 / 240.) gives 262 pixels there, 263 here and on Linux).
add_compile_options(-msse2 -mfpmath=sse)

find_package(Threads REQUIRED)

# Windows 7 (6.1) is the oldest system the build is for (_WIN32_WINNT above); the runtime
# libraries import functions of 6.0 (GetTickCount64), so no older version may be claimed.
add_link_options(-Wl,--major-os-version,6 -Wl,--minor-os-version,1
  -Wl,--major-subsystem-version,6 -Wl,--minor-subsystem-version,1)

# vitrine_windows_module(target): a DLL that is shipped. It is a GUI-subsystem library, and the
# file is stripped after each link; its debug sections go to debug/NAME.debug, which the
# stripped file names in its debug link.
find_program(VITRINE_MINGW_OBJCOPY NAMES i686-w64-mingw32-objcopy REQUIRED)
set(VITRINE_DEBUG_DIR ${CMAKE_BINARY_DIR}/debug)
file(MAKE_DIRECTORY ${VITRINE_DEBUG_DIR})
function(vitrine_windows_module target)
  target_link_options(${target} PRIVATE -Wl,--subsystem,windows:6.1)
  set(debug ${VITRINE_DEBUG_DIR}/$<TARGET_FILE_NAME:${target}>.debug)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${VITRINE_MINGW_OBJCOPY} --only-keep-debug $<TARGET_FILE:${target}> ${debug}
    COMMAND ${VITRINE_MINGW_OBJCOPY} --strip-debug --add-gnu-debuglink=${debug}
      $<TARGET_FILE:${target}>
    VERBATIM)
endfunction()

# The header-only libraries of the build machine (nlohmann/json, stb), seen through a folder of
# their own: /usr/include itself holds the build machine's C library, which must not come first.
set(header_root ${CMAKE_BINARY_DIR}/third-party/include)
file(MAKE_DIRECTORY ${header_root})
foreach(library nlohmann stb)
  if(NOT EXISTS ${header_root}/${library})
    file(CREATE_LINK /usr/include/${library} ${header_root}/${library} SYMBOLIC)
  endif()
endforeach()
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED GLOBAL)
target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE ${header_root})
add_library(vitrine_stb INTERFACE)
target_include_directories(vitrine_stb SYSTEM INTERFACE ${header_root})
# The host's find_package(nlohmann_json) takes the target above.
set(nlohmann_json_config ${CMAKE_BINARY_DIR}/third-party/cmake)
file(WRITE ${nlohmann_json_config}/nlohmann_jsonConfig.cmake "# Made by WindowsBuild.cmake\n")
file(WRITE ${nlohmann_json_config}/nlohmann_jsonConfigVersion.cmake
  "set(PACKAGE_VERSION 3)\nset(PACKAGE_VERSION_COMPATIBLE TRUE)\n")
set(nlohmann_json_DIR ${nlohmann_json_config} CACHE PATH "" FORCE)

add_subdirectory(sdk)
add_subdirectory(platform)
add_subdirectory(host/base)
add_subdirectory(host/core)
add_subdirectory(host/files)
add_subdirectory(host/image)
add_subdirectory(host/module)
add_subdirectory(host/registry)
add_subdirectory(host/support)
add_subdirectory(host/ui)
add_subdirectory(plugin)
add_subdirectory(tests/windows)
