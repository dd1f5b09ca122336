# Declares one deliverable: a shared library libqz-<name>.so built from <dir>/src and
# <dir>/cbits, its GoogleTest binary from <dir>/test (tests prefixed "<name>."), and one
# Google Benchmark program per <dir>/bench/*.cpp.
#
#   qz_library(<name>
#     [DEPENDS <qz library> ...]      # other qz libraries (link edges, public)
#     [LINK <target> ...]             # outside libraries (public)
#     [TEST_LINK <target> ...]        # extra libraries for the test binary
#     [BENCH_LINK <target> ...])      # extra libraries for benchmarks; missing ones are skipped
include_guard(GLOBAL)

function(qz_library name)
  cmake_parse_arguments(Q "" "" "DEPENDS;LINK;TEST_LINK;BENCH_LINK" ${ARGN})
  set(dir ${CMAKE_CURRENT_SOURCE_DIR})
  set(target qz-${name})

  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
       ${dir}/src/*.cpp ${dir}/src/*.c ${dir}/cbits/*.cpp ${dir}/cbits/*.c)
  if(sources)
    add_library(${target} SHARED ${sources})
    set(scope PUBLIC)
  else()
    add_library(${target} INTERFACE)
    set(scope INTERFACE)
  endif()
  add_library(qz::${name} ALIAS ${target})
  target_include_directories(${target} ${scope} ${dir}/src)
  if(EXISTS ${dir}/cbits)
    target_include_directories(${target} ${scope} ${dir}/cbits)
  endif()
  foreach(dep IN LISTS Q_DEPENDS)
    target_link_libraries(${target} ${scope} qz-${dep})
  endforeach()
  if(Q_LINK)
    target_link_libraries(${target} ${scope} ${Q_LINK})
  endif()
  if(sources)
    set_target_properties(${target} PROPERTIES OUTPUT_NAME qz-${name})
  endif()

  if(QZ_TESTS AND EXISTS ${dir}/test)
    file(GLOB_RECURSE tests CONFIGURE_DEPENDS ${dir}/test/*.cpp)
    if(tests)
      add_executable(${target}-test ${tests})
      target_link_libraries(${target}-test PRIVATE ${target} GTest::gtest GTest::gmock GTest::gtest_main ${Q_TEST_LINK})
      target_include_directories(${target}-test PRIVATE ${dir}/test)
      gtest_discover_tests(${target}-test TEST_PREFIX "${name}." DISCOVERY_MODE PRE_TEST
                           DISCOVERY_TIMEOUT 120 PROPERTIES TIMEOUT 600)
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
  foreach(dep IN LISTS Q_DEPENDS)
    target_link_libraries(${target} PRIVATE qz-${dep})
  endforeach()
  set_target_properties(${target} PROPERTIES OUTPUT_NAME ${name})
endfunction()
