# One place that declares targets, so that standard, warnings, AUTOMOC and test wiring are set once.

# Warnings every target compiles with; a warning fails the build (BM_WERROR, on unless turned off).
# Aggregates are initialised with their leading members on purpose, the others keeping their
# default member initialisers, so missing field initialisers are no warning here. In a unity batch
# gcc takes every source for a header and warns of a test fixture in a source's unnamed namespace
# (subobject linkage): no warning for a source compiled alone, so none here.
option(BM_WERROR "Treat compiler warnings as errors" ON)
set(BM_WARNINGS -Wall -Wextra -Winvalid-pch -Wno-missing-field-initializers
    $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
if(BM_WERROR)
  list(APPEND BM_WARNINGS -Werror)
endif()

set(BM_QT_PCH ${PROJECT_SOURCE_DIR}/cmake/pch_qt.h)
set(BM_STD_PCH ${PROJECT_SOURCE_DIR}/cmake/pch_std.h)

# The precompiled headers are compiled once each (the Qt one is large) and reused by every library of
# their kind: bm_pch_qt for the Qt libraries, bm_pch_std for the plain C++ ones. The fuzz build
# instruments some libraries with compiler options a shared header would not match: there each
# library compiles its own.
if(NOT BM_FUZZ)
  add_library(bm_pch_qt STATIC ${PROJECT_SOURCE_DIR}/cmake/pch.cpp)
  target_link_libraries(bm_pch_qt PRIVATE Qt6::Widgets)
  target_precompile_headers(bm_pch_qt PRIVATE ${BM_QT_PCH})
  add_library(bm_pch_std STATIC ${PROJECT_SOURCE_DIR}/cmake/pch.cpp)
  target_precompile_headers(bm_pch_std PRIVATE ${BM_STD_PCH})
  foreach(pch bm_pch_qt bm_pch_std)
    target_compile_options(${pch} PRIVATE ${BM_WARNINGS})
    set_target_properties(${pch} PROPERTIES POSITION_INDEPENDENT_CODE ON)
  endforeach()
endif()

# bm_use_pch(target QT|STD): the target compiles with the shared precompiled header of its kind.
function(bm_use_pch target kind)
  string(TOLOWER ${kind} lower)
  if(TARGET bm_pch_${lower})
    target_precompile_headers(${target} REUSE_FROM bm_pch_${lower})
  else()
    target_precompile_headers(${target} PRIVATE ${BM_${kind}_PCH})
  endif()
endfunction()

function(bm_common target)
  target_compile_options(${target} PRIVATE ${BM_WARNINGS})
  set_target_properties(${target} PROPERTIES AUTORCC ON)
endfunction()

# bm_include_folders(target [PRIVATE] folder...): the headers of these source folders are included
# as "<folder>/Name.h" by the target and, unless PRIVATE, by whatever links it; nothing else sees
# them. No target sees the whole tree, so a header of a library the target does not link fails to
# compile. Each folder is linked into an include folder of the target's own in the build tree.
function(bm_include_folders target)
  cmake_parse_arguments(A "PRIVATE" "" "" ${ARGN})
  set(root ${PROJECT_BINARY_DIR}/include/${target})
  foreach(folder IN LISTS A_UNPARSED_ARGUMENTS)
    if(NOT IS_DIRECTORY ${PROJECT_SOURCE_DIR}/${folder})
      message(FATAL_ERROR "${target}: no source folder ${folder}")
    endif()
    get_filename_component(parent ${root}/${folder} DIRECTORY)
    # A folder once offered whole and now by its subfolders: its old link would lead into the
    # source tree, so it goes before anything is made below it.
    set(above ${root})
    string(REPLACE "/" ";" steps ${folder})
    list(POP_BACK steps)
    foreach(step IN LISTS steps)
      set(above ${above}/${step})
      if(IS_SYMLINK ${above})
        file(REMOVE ${above})
      endif()
    endforeach()
    file(MAKE_DIRECTORY ${parent})
    # Made again at each configure, so that a link left by a tree at another path is replaced; a
    # folder once offered by its subfolders holds only links, which go with it.
    if(IS_SYMLINK ${root}/${folder})
      file(REMOVE ${root}/${folder})
    elseif(IS_DIRECTORY ${root}/${folder})
      file(REMOVE_RECURSE ${root}/${folder})
    endif()
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${folder} ${root}/${folder} SYMBOLIC)
  endforeach()
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${target} INTERFACE ${root})
  elseif(A_PRIVATE)
    target_include_directories(${target} PRIVATE ${root})
  else()
    target_include_directories(${target} PUBLIC ${root})
  endif()
endfunction()

# The source folder of the CMakeLists.txt being read, relative to the top of the tree.
function(bm_this_folder out)
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  set(${out} ${folder} PARENT_SCOPE)
endfunction()

# bm_automoc(target): moc for a program, test or benchmark whose own sources (or the headers named
# like them) declare a Q_OBJECT, Q_GADGET or Q_NAMESPACE; the others skip moc's step and its compile.
# The sources are read when CMake configures: a file that gains its first Q_OBJECT needs a new
# configure (touch the folder's CMakeLists.txt) before it links.
function(bm_automoc target)
  get_target_property(sources ${target} SOURCES)
  foreach(source IN LISTS sources)
    get_filename_component(path ${source} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    get_filename_component(stem ${path} NAME_WLE)
    get_filename_component(dir ${path} DIRECTORY)
    foreach(file ${path} ${dir}/${stem}.h)
      if(EXISTS ${file})
        file(STRINGS ${file} hits REGEX "Q_OBJECT|Q_GADGET|Q_NAMESPACE" LIMIT_COUNT 1)
        if(hits)
          set_target_properties(${target} PROPERTIES AUTOMOC ON)
          return()
        endif()
      endif()
    endforeach()
  endforeach()
endfunction()

# bm_library(name [QT] [SHARED] [NO_SHARED_PCH] SOURCES ... [FOLDERS ...] PUBLIC_DEPS ... PRIVATE_DEPS ...)
# QT selects the Qt precompiled header, otherwise the standard-library one; NO_SHARED_PCH compiles
# the library's own instead of reusing the shared one (for one that adds headers to it). FOLDERS are
# the source folders whose headers the library offers (bm_include_folders), by default the folder of
# its CMakeLists.txt.
function(bm_library name)
  cmake_parse_arguments(A "QT;SHARED;NO_SHARED_PCH" "" "SOURCES;FOLDERS;PUBLIC_DEPS;PRIVATE_DEPS" ${ARGN})
  if(A_SHARED)
    add_library(${name} SHARED ${A_SOURCES})
  else()
    add_library(${name} STATIC ${A_SOURCES})
    set_target_properties(${name} PROPERTIES POSITION_INDEPENDENT_CODE ON)
  endif()
  bm_common(${name})
  if(NOT A_FOLDERS)
    bm_this_folder(A_FOLDERS)
  endif()
  bm_include_folders(${name} ${A_FOLDERS})
  target_link_libraries(${name} PUBLIC ${A_PUBLIC_DEPS} PRIVATE ${A_PRIVATE_DEPS})
  set(kind STD)
  if(A_QT)
    set(kind QT)
    set_target_properties(${name} PROPERTIES AUTOMOC ON)
  endif()
  if(A_NO_SHARED_PCH)
    target_precompile_headers(${name} PRIVATE ${BM_${kind}_PCH})
  else()
    bm_use_pch(${name} ${kind})
  endif()
endfunction()

# bm_program(name SOURCES ... DEPS ...): a program's entry point, a few lines over its libraries.
function(bm_program name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  bm_common(${name})
  bm_automoc(${name})
  target_link_libraries(${name} PRIVATE ${A_DEPS})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bin)
endfunction()

# bm_test(name SOURCES ... DEPS ... [TIMEOUT s] [LABELS ...]): a GoogleTest program run by ctest
# inside the harness (private HOME and XDG folders, offscreen Qt, the dialog seam answered by the test).
function(bm_test name)
  cmake_parse_arguments(A "" "TIMEOUT" "SOURCES;DEPS;LABELS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  bm_common(${name})
  bm_automoc(${name})
  target_link_libraries(${name} PRIVATE bm_testsupport ${A_DEPS})
  # The fixtures of every test folder, besides the libraries the test links.
  bm_include_folders(${name} PRIVATE tests)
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

# bm_fuzz_target(name SOURCES ... DEPS ...): a libFuzzer target (built with BM_FUZZ into fuzz/, run by
# scripts/fuzz.sh) and, where tests/fuzz/<name>/ keeps the inputs it once failed on, the test
# test_replay_<name> that runs them through the same entry point on every test run.
function(bm_fuzz_target name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  if(EXISTS ${PROJECT_SOURCE_DIR}/tests/fuzz/${name})
    bm_test(test_replay_${name}
      SOURCES ${A_SOURCES} ${PROJECT_SOURCE_DIR}/tests/support/FuzzReplayTest.cpp
      DEPS ${A_DEPS})
    target_compile_definitions(test_replay_${name} PRIVATE FUZZ_TARGET="${name}")
  endif()
  if(BM_FUZZ)
    add_executable(${name} ${A_SOURCES})
    target_link_libraries(${name} PRIVATE ${A_DEPS})
    bm_include_folders(${name} PRIVATE tests)
    target_compile_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/fuzz)
  endif()
endfunction()

# bm_bench(name SOURCES ... DEPS ...): a benchmark program, built with the rest, run only by bench/run.
# It prints each figure as one line "NAME: VALUE UNIT" (a comparison as "NAME: RATIO x").
function(bm_bench name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  bm_common(${name})
  bm_automoc(${name})
  target_link_libraries(${name} PRIVATE ${A_DEPS})
  # The benchmarks' shared helpers, besides the libraries the benchmark links.
  bm_include_folders(${name} PRIVATE bench)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bench)
endfunction()

# bm_copy_beside_programs(target folder FILES...): a target, built by default, that copies the
# files into the folder of that name beside the programs, where the programs look for them.
function(bm_copy_beside_programs target folder)
  set(dir ${PROJECT_BINARY_DIR}/bin/${folder})
  set(stamp ${CMAKE_CURRENT_BINARY_DIR}/${target}.stamp)
  add_custom_command(OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${ARGN} ${dir}
    COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
    DEPENDS ${ARGN}
    COMMENT "Copying the files of ${folder}")
  add_custom_target(${target} ALL DEPENDS ${stamp})
endfunction()
