# One place that declares targets, so that standard, warnings, AUTOMOC and test wiring are set once.

set(BM_QT_PCH ${PROJECT_SOURCE_DIR}/cmake/pch_qt.h)
set(BM_STD_PCH ${PROJECT_SOURCE_DIR}/cmake/pch_std.h)

function(bm_common target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Winvalid-pch)
  set_target_properties(${target} PROPERTIES AUTOMOC ON AUTORCC ON)
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
endfunction()

# bm_library(name [QT] [SHARED] SOURCES ... PUBLIC_DEPS ... PRIVATE_DEPS ...)
# QT selects the Qt precompiled header, otherwise the standard-library one.
function(bm_library name)
  cmake_parse_arguments(A "QT;SHARED" "" "SOURCES;PUBLIC_DEPS;PRIVATE_DEPS" ${ARGN})
  if(A_SHARED)
    add_library(${name} SHARED ${A_SOURCES})
  else()
    add_library(${name} STATIC ${A_SOURCES})
    set_target_properties(${name} PROPERTIES POSITION_INDEPENDENT_CODE ON)
  endif()
  bm_common(${name})
  target_link_libraries(${name} PUBLIC ${A_PUBLIC_DEPS} PRIVATE ${A_PRIVATE_DEPS})
  if(A_QT)
    target_precompile_headers(${name} PRIVATE ${BM_QT_PCH})
  else()
    target_precompile_headers(${name} PRIVATE ${BM_STD_PCH})
  endif()
endfunction()

# bm_program(name SOURCES ... DEPS ...): a program's entry point, a few lines over its libraries.
function(bm_program name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  bm_common(${name})
  target_link_libraries(${name} PRIVATE ${A_DEPS})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bin)
endfunction()

# bm_test(name SOURCES ... DEPS ... [TIMEOUT s] [LABELS ...]): a GoogleTest program run by ctest
# inside the harness (private HOME and XDG folders, offscreen Qt, the dialog seam answered by the test).
function(bm_test name)
  cmake_parse_arguments(A "" "TIMEOUT" "SOURCES;DEPS;LABELS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  bm_common(${name})
  target_link_libraries(${name} PRIVATE bm_testsupport ${A_DEPS})
  # All tests share the harness's precompiled header: one compile instead of one per test program.
  target_precompile_headers(${name} REUSE_FROM bm_testsupport)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/tests)
  add_test(NAME ${name} COMMAND ${name})
  if(NOT A_TIMEOUT)
    set(A_TIMEOUT 300)
  endif()
  set_tests_properties(${name} PROPERTIES TIMEOUT ${A_TIMEOUT}
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;BM_BIN_DIR=${PROJECT_BINARY_DIR}/bin;BM_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
  if(A_LABELS)
    set_tests_properties(${name} PROPERTIES LABELS "${A_LABELS}")
  endif()
endfunction()

# bm_bench(name SOURCES ... DEPS ...): a benchmark program, built with the rest, run only by bench/run.
# It prints each figure as one line "NAME: VALUE UNIT" (a comparison as "NAME: RATIO x").
function(bm_bench name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  bm_common(${name})
  target_link_libraries(${name} PRIVATE ${A_DEPS})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bench)
endfunction()
