# Project-wide helpers.

# Our own code is built with every warning on; third-party headers come in as SYSTEM. CI and
# scripts/test make warnings errors with CMAKE_COMPILE_WARNING_AS_ERROR, so that a newer compiler
# does not stop anyone else's build.
function(vitrine_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-unused-parameter)
  # Clang checks the locks against what they guard (platform/ThreadSafety.h).
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    target_compile_options(${target} PRIVATE -Wthread-safety)
  endif()
endfunction()

# vitrine_library(NAME [SHARED|STATIC] SOURCES ... [DEPS ...] [INCLUDE dir])
function(vitrine_library name)
  cmake_parse_arguments(A "SHARED;STATIC" "INCLUDE" "SOURCES;DEPS" ${ARGN})
  set(kind STATIC)
  if(A_SHARED)
    set(kind SHARED)
  endif()
  add_library(${name} ${kind} ${A_SOURCES})
  vitrine_warnings(${name})
  if(A_INCLUDE)
    target_include_directories(${name} PUBLIC ${A_INCLUDE})
  endif()
  if(A_DEPS)
    target_link_libraries(${name} PUBLIC ${A_DEPS})
  endif()
endfunction()

# vitrine_test(NAME LABEL label SOURCES ... [DEPS ...])
# One gtest executable, registered as one ctest entry carrying its layer's label.
function(vitrine_test name)
  cmake_parse_arguments(A "" "LABEL;TIMEOUT" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  vitrine_warnings(${name})
  target_link_libraries(${name} PRIVATE ${A_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  add_test(NAME ${name} COMMAND ${name} --gtest_brief=1)
  if(NOT A_TIMEOUT)
    set(A_TIMEOUT 600)
  endif()
  # The sanitizers make every run two to three times slower; the limit is there to end a hang.
  if(VITRINE_SANITIZE OR VITRINE_TSAN)
    math(EXPR A_TIMEOUT "${A_TIMEOUT} * 3")
  endif()
  set_tests_properties(${name} PROPERTIES LABELS "${A_LABEL}" TIMEOUT ${A_TIMEOUT}
    ENVIRONMENT "VITRINE_BUILD_DIR=${CMAKE_BINARY_DIR};VITRINE_SOURCE_DIR=${CMAKE_SOURCE_DIR}")
endfunction()

# Adds every subdirectory of the current folder that has a CMakeLists.txt.
function(vitrine_add_subdirectories)
  file(GLOB children RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT children)
  foreach(child ${children})
    if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${child} AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()
