# GoogleTest is built from Debian's sources inside each tree, so both compilers get their own.
set(CORVELLE_GTEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest sources")
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
set(gtest_force_shared_crt ON CACHE BOOL "" FORCE)
add_subdirectory(${CORVELLE_GTEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)

include(GoogleTest)

# corvelle_test(NAME SOURCES a.cpp b.cpp LIBS lib1 lib2 [GUI])
# Native tests are listed case by case; Windows tests run as one CTest test per executable
# through Wine (CMAKE_CROSSCOMPILING_EMULATOR). GUI marks tests that need a display.
function(corvelle_test name)
  cmake_parse_arguments(T "GUI" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  if(WIN32)
    add_test(NAME ${name} COMMAND ${name} --gtest_brief=1)
    set_tests_properties(${name} PROPERTIES TIMEOUT 900)
    # Windows of one test process must not lose the activation or the mouse to another's:
    # the tests with a display share one desktop, so they take turns.
    if(T_GUI)
      set_tests_properties(${name} PROPERTIES RESOURCE_LOCK desktop)
    endif()
  else()
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60)
  endif()
endfunction()

# corvelle_benchmark(NAME SOURCES ... LIBS ...): native only.
function(corvelle_benchmark name)
  if(WIN32 OR NOT CORVELLE_BENCH)
    return()
  endif()
  cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${B_SOURCES})
  target_link_libraries(${name} PRIVATE ${B_LIBS} benchmark::benchmark)
endfunction()

# corvelle_fuzzer(NAME SOURCES ... LIBS ...): libFuzzer with ASan and UBSan, native clang only.
function(corvelle_fuzzer name)
  if(WIN32 OR NOT CORVELLE_FUZZ)
    return()
  endif()
  cmake_parse_arguments(F "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${F_SOURCES})
  target_link_libraries(${name} PRIVATE ${F_LIBS})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
endfunction()
