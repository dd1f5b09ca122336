# Declares one deliverable: a shared library libqz-<name>.so built from <dir>/src and
# <dir>/cbits, its GoogleTest binary from <dir>/test (tests prefixed "<name>."), and one
# Google Benchmark program per <dir>/bench/*.cpp.
#
#   qz_library(<name>
#     [DEPENDS <qz library> ...]      # other qz libraries (link edges, public)
#     [LINK <target> ...]             # outside libraries (public)
#     [TEST_LINK <target> ...]        # extra libraries for the test binary
#     [BENCH_LINK <target> ...]       # extra libraries for benchmarks; missing ones are skipped
#     [UNITY_BATCH_SIZE <n>]          # test files per unity batch, when not QZ_UNITY_BATCH_SIZE
#     [HOT])                          # its tests spend their time in its own compiled loops
#
# Test binaries are unity builds (QZ_UNITY_BUILD): their files are compiled QZ_UNITY_BATCH_SIZE
# at a time as one translation unit, in file-name order, after a GoogleTest header precompiled
# once for all test binaries (QZ_TEST_PCH). A test file joins a batch only when everything after
# its #include lines sits in a namespace named after the file,
#     namespace get_test_cpp { ... }  // namespace get_test_cpp       (in get_test.cpp)
# so that its helpers, `using` declarations and anonymous namespace stay its own: two files'
# helpers of one name would otherwise meet in one translation unit, and a clash that happens
# to compile (an overload) could call the other file's helper. A file without that namespace is
# compiled on its own. Macros must still be #undef'd at the end of the file that defines them.
# A batch compiles the inline functions and template instances its files share once, which
# saves more than the shared parsing. A library whose test files are each costly and share
# little (each instantiates its own types) takes a smaller batch size: one batch is one
# compile job, and a batch of several such files would be the longest job of a 2-core build
# while gaining nothing.
# Each file includes what it uses: with QZ_INCLUDE_CHECK every test file is also compiled on
# its own, front end only (scripts/syntax-only), so a missing include cannot hide behind an
# earlier file of its batch.
include_guard(GLOBAL)
include(GNUInstallDirs)

# QZ_TEST_OG: tests check behaviour, not speed, and most of a test file's cost is the
# optimiser's. -Og runs a shorter pipeline than -O1 (no points-to analysis, scalar replacement,
# dead-store elimination, ...): a test file costs a fifth less to compile than at -O1, and the
# test run grows by a fifth. GCC warns of more variables as maybe uninitialized at -Og, falsely
# (values held in std::optional and std::variant), so that warning is left to the library's own
# builds and the sanitizer build. Added after the build type's flags, so it wins over their -O2.
set(qz_test_options)
if(QZ_TEST_OG)
  list(APPEND qz_test_options -Og)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    list(APPEND qz_test_options -Wno-maybe-uninitialized)
  endif()
endif()
# Sanitizer builds with GCC inline only what costs no more than a call (see CMakeLists.txt),
# and AddressSanitizer's checks of test code are calls rather than inline sequences: every
# access is still checked. (In the libraries, calls would slow the sanitized test run by a
# sixth.) With another compiler the test binaries and harnesses are compiled at -O0, while the
# libraries they call keep -O1: most of an instrumented test file's cost is the optimiser's and
# the code generator's work on its template instances (Clang spends four fifths of such a file
# there at -O1, even without inlining), and at -O0 the tests compile in under half the time. The
# checks are the same; the run grows by a third (the tests' template instances run unoptimised),
# much less than the build saves.
if(QZ_SANITIZE)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    list(APPEND qz_test_options -O0)
  elseif(QZ_SANITIZE MATCHES "address")
    list(APPEND qz_test_options --param=asan-instrumentation-with-call-threshold=0)
  endif()
endif()

# One precompiled header shared by every test binary, and one by every benchmark program, each
# built by a tiny program of its own as those binaries are built, so the compile options match
# and the header can be reused. Each holds only what every file of its kind includes anyway, so
# it cannot stand in for a missing include.
#   qz_shared_pch(<target> <header> <options> <libraries...>)
function(qz_shared_pch target header options)
  file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/${target}.cpp CONTENT "int main() { return 0; }\n")
  add_executable(${target} ${CMAKE_BINARY_DIR}/${target}.cpp)
  target_link_libraries(${target} PRIVATE ${ARGN})
  target_precompile_headers(${target} PRIVATE ${header})
  target_compile_options(${target} PRIVATE ${options})
endfunction()
if(QZ_TESTS AND QZ_TEST_PCH)
  qz_shared_pch(qz-test-pch <gtest/gtest.h> "${qz_test_options}" GTest::gtest GTest::gmock GTest::gtest_main)
endif()
# Benchmark and example programs that are only run once, briefly, need not be optimised as
# hard as the libraries they call, and compile a fifth cheaper at -O1.
set(qz_program_options)
if(QZ_PROGRAMS_O1)
  set(qz_program_options -O1)
endif()
if(QZ_BENCHMARKS)
  qz_shared_pch(qz-bench-pch <benchmark/benchmark.h> "${qz_program_options}" benchmark::benchmark)
endif()

function(qz_library name)
  cmake_parse_arguments(Q "HOT" "UNITY_BATCH_SIZE" "DEPENDS;LINK;TEST_LINK;BENCH_LINK" ${ARGN})
  set(dir ${CMAKE_CURRENT_SOURCE_DIR})
  set(target qz-${name})

  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
       ${dir}/src/*.cpp ${dir}/src/*.c ${dir}/cbits/*.cpp ${dir}/cbits/*.c)
  if(sources)
    add_library(${target} SHARED ${sources})
    set(scope PUBLIC)
    # Functions a source file keeps to itself have names of their own within its library, so
    # that its sources can be compiled in unity batches (scripts/unity-names). Checked in every
    # build, so that a clash shows where it is made, not only where sources are batched.
    set(cxx ${sources})
    list(FILTER cxx INCLUDE REGEX "\\.cpp$")
    execute_process(COMMAND ${PROJECT_SOURCE_DIR}/scripts/unity-names ${cxx}
                    RESULT_VARIABLE clash OUTPUT_VARIABLE clashes)
    if(clash)
      message(FATAL_ERROR "qz-${name}: these functions are file-local in more than one source "
                          "file, and would meet in one unity batch; rename one of each:\n${clashes}")
    endif()
    if(Q_HOT AND QZ_SANITIZE AND QZ_SANITIZE_OPT STREQUAL "0")
      # Unoptimised, the byte loops of these libraries would take their tests three times as
      # long under the sanitizers, far more than compiling them at -O1 costs.
      target_compile_options(${target} PRIVATE -O1)
    endif()
    if(QZ_UNITY_SOURCES)
      # Most of a small source file's cost is parsing the headers it shares with its neighbours.
      set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${QZ_UNITY_SOURCES_BATCH_SIZE})
      if(QZ_INCLUDE_CHECK AND cxx)
        # Each source alone, front end only, with the library's own flags and include folders.
        add_library(${target}-includes OBJECT ${cxx})
        set_target_properties(${target}-includes PROPERTIES UNITY_BUILD OFF
                              CXX_COMPILER_LAUNCHER "${qz_check_launcher}")
        target_include_directories(${target}-includes PRIVATE
                                   $<TARGET_PROPERTY:${target},INCLUDE_DIRECTORIES>)
        target_compile_definitions(${target}-includes PRIVATE
                                   $<TARGET_PROPERTY:${target},COMPILE_DEFINITIONS>)
        target_compile_options(${target}-includes PRIVATE
                               $<TARGET_PROPERTY:${target},COMPILE_OPTIONS>)
      endif()
    endif()
  else()
    add_library(${target} INTERFACE)
    set(scope INTERFACE)
  endif()
  add_library(qz::${name} ALIAS ${target})
  target_include_directories(${target} ${scope} $<BUILD_INTERFACE:${dir}/src>
                             $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)
  if(EXISTS ${dir}/cbits)
    target_include_directories(${target} ${scope} $<BUILD_INTERFACE:${dir}/cbits>)
  endif()
  foreach(dep IN LISTS Q_DEPENDS)
    target_link_libraries(${target} ${scope} qz-${dep})
  endforeach()
  foreach(lib IN LISTS Q_LINK)
    # The build's wrappers of outside libraries (qz_gmp, qz_xxhash) are recreated by the
    # installed package as qz::gmp, qz::xxhash; imported targets (ZLIB::ZLIB) are found again.
    if(lib MATCHES "^qz_(.+)$")
      target_link_libraries(${target} ${scope} $<BUILD_INTERFACE:${lib}>
                            $<INSTALL_INTERFACE:qz::${CMAKE_MATCH_1}>)
    else()
      target_link_libraries(${target} ${scope} ${lib})
    endif()
  endforeach()
  set_target_properties(${target} PROPERTIES EXPORT_NAME ${name})
  if(sources)
    # Installed libraries find the ones they depend on beside themselves.
    set_target_properties(${target} PROPERTIES OUTPUT_NAME qz-${name} INSTALL_RPATH "$ORIGIN")
  endif()
  install(TARGETS ${target} EXPORT qzTargets
          LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
          INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
  foreach(sub src cbits)
    if(EXISTS ${dir}/${sub})
      install(DIRECTORY ${dir}/${sub}/ DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}
              FILES_MATCHING PATTERN "*.hpp" PATTERN "*.h" PATTERN "*.inc")
    endif()
  endforeach()

  if(QZ_TESTS AND EXISTS ${dir}/test)
    file(GLOB_RECURSE tests CONFIGURE_DEPENDS ${dir}/test/*.cpp)
    if(tests)
      add_executable(${target}-test ${tests})
      if(QZ_UNITY_BUILD)
        set(batch ${QZ_UNITY_BATCH_SIZE})
        if(Q_UNITY_BATCH_SIZE AND (batch EQUAL 0 OR Q_UNITY_BATCH_SIZE LESS batch))
          set(batch ${Q_UNITY_BATCH_SIZE})
        endif()
        set_target_properties(${target}-test PROPERTIES UNITY_BUILD ON
                              UNITY_BUILD_BATCH_SIZE ${batch})
        set(batched)
        foreach(test IN LISTS tests)
          get_filename_component(stem ${test} NAME_WE)
          file(STRINGS ${test} own REGEX "^namespace ${stem}_cpp {" LIMIT_COUNT 1)
          if(own)
            list(APPEND batched ${test})
          else()
            set_source_files_properties(${test} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
          endif()
        endforeach()
      endif()
      if(TARGET qz-test-pch)
        target_precompile_headers(${target}-test REUSE_FROM qz-test-pch)
      endif()
      if(QZ_UNITY_BUILD AND QZ_INCLUDE_CHECK AND batched)
        # The files that join batches, built as the test binary is (same flags, so the
        # precompiled header fits), but each alone and nothing linked.
        add_executable(${target}-test-includes ${batched})
        set_target_properties(${target}-test-includes PROPERTIES UNITY_BUILD OFF
                              CXX_COMPILER_LAUNCHER "${qz_check_launcher}"
                              CXX_LINKER_LAUNCHER "${qz_check_launcher}")
        if(TARGET qz-test-pch)
          target_precompile_headers(${target}-test-includes REUSE_FROM qz-test-pch)
        endif()
        target_compile_options(${target}-test-includes PRIVATE ${qz_test_options})
        target_link_libraries(${target}-test-includes PRIVATE ${target} GTest::gtest GTest::gmock ${Q_TEST_LINK})
        target_include_directories(${target}-test-includes PRIVATE ${dir}/test ${PROJECT_SOURCE_DIR}/test-support)
      endif()
      target_compile_options(${target}-test PRIVATE ${qz_test_options})
      target_link_libraries(${target}-test PRIVATE ${target} GTest::gtest GTest::gmock GTest::gtest_main ${Q_TEST_LINK})
      # Helpers every test file may include (qz_test/Support.hpp).
      target_include_directories(${target}-test PRIVATE ${dir}/test ${PROJECT_SOURCE_DIR}/test-support)
      if(QZ_TEST_SHARDS GREATER 0)
        # A build that runs every test once and reads only whether each passed (CI) pays for a
        # process per case: under AddressSanitizer starting one costs a twentieth of a second,
        # which over some 3,500 cases is more than most libraries' whole run. Here the binary's
        # cases are dealt out among a few processes (GoogleTest's sharding: case i to shard i
        # mod n), one per test file up to QZ_TEST_SHARDS, so that long cases spread over
        # shards and both cores stay busy. A failure names its case in the shard's output.
        list(LENGTH tests files)
        set(shards ${QZ_TEST_SHARDS})
        if(files LESS shards)
          set(shards ${files})
        endif()
        math(EXPR last "${shards} - 1")
        foreach(i RANGE ${last})
          add_test(NAME ${name}.shard${i} COMMAND ${target}-test --gtest_brief=1)
          # With no timings from an earlier run ctest starts the costliest first: here the
          # binaries of most files, which hold the longest runs.
          set_tests_properties(${name}.shard${i} PROPERTIES COST ${files} ENVIRONMENT
                               "GTEST_TOTAL_SHARDS=${shards};GTEST_SHARD_INDEX=${i}")
        endforeach()
      else()
        gtest_discover_tests(${target}-test TEST_PREFIX "${name}." DISCOVERY_MODE PRE_TEST
                             DISCOVERY_TIMEOUT 120 PROPERTIES TIMEOUT 600)
      endif()
    endif()
  endif()

  if(QZ_BENCHMARKS AND EXISTS ${dir}/bench)
    set(extra)
    foreach(lib IN LISTS Q_BENCH_LINK)
      if(TARGET ${lib})
        list(APPEND extra ${lib})
      endif()
    endforeach()
    file(GLOB benches CONFIGURE_DEPENDS ${dir}/bench/*.cpp)
    foreach(bench IN LISTS benches)
      get_filename_component(stem ${bench} NAME_WE)
      set(bt ${target}-bench-${stem})
      add_executable(${bt} ${bench})
      target_precompile_headers(${bt} REUSE_FROM qz-bench-pch)
      target_compile_options(${bt} PRIVATE ${qz_program_options})
      # Helpers every benchmark program may include (the counting allocator).
      target_include_directories(${bt} PRIVATE ${PROJECT_SOURCE_DIR}/bench-support)
      target_link_libraries(${bt} PRIVATE ${target} benchmark::benchmark benchmark::benchmark_main ${extra})
      set_property(GLOBAL APPEND PROPERTY QZ_BENCHMARK_TARGETS ${bt})
    endforeach()
  endif()
endfunction()

# An example program: examples/<name>.cpp linked against the given qz libraries.
function(qz_example name)
  cmake_parse_arguments(Q "" "" "DEPENDS" ${ARGN})
  set(target qz-example-${name})
  add_executable(${target} ${CMAKE_CURRENT_SOURCE_DIR}/${name}.cpp)
  target_compile_options(${target} PRIVATE ${qz_program_options})
  foreach(dep IN LISTS Q_DEPENDS)
    target_link_libraries(${target} PRIVATE qz-${dep})
  endforeach()
  set_target_properties(${target} PROPERTIES OUTPUT_NAME ${name})
endfunction()

# The installed package: find_package(qz) gives qz::<name> for every library above. Called once,
# after the last library.
function(qz_package)
  set(dest ${CMAKE_INSTALL_LIBDIR}/cmake/qz)
  install(EXPORT qzTargets NAMESPACE qz:: DESTINATION ${dest})
  configure_file(${PROJECT_SOURCE_DIR}/cmake/qzConfig.cmake.in
                 ${CMAKE_BINARY_DIR}/qzConfig.cmake @ONLY)
  install(FILES ${CMAKE_BINARY_DIR}/qzConfig.cmake DESTINATION ${dest})
endfunction()
