# The plug-in-only configuration of the Windows build. Everything is linked statically (the C++
# runtime too), so the module imports only system DLLs and the host's support library.
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
add_compile_definitions(UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0601)
add_link_options(-static -static-libgcc -static-libstdc++)

find_package(Threads REQUIRED)

add_subdirectory(sdk)
add_subdirectory(platform)
add_subdirectory(host/support)
add_subdirectory(plugin)
add_subdirectory(tests/windows)
