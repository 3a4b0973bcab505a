# The same end-to-end tests against the Windows program under Wine (Debian's wine64, no 32-bit
# Wine). The Windows programs are cross-built with mingw-w64 into windows/ beside this build;
# the wine_prefix fixture makes a fresh Wine prefix for each test run and removes it after.
# Wine's tests run one at a time: they share that prefix, and a first start in it is slow.
option(VENDRASIL_WINE_TESTS "Cross-build the Windows program and test it under Wine" ON)
if(VENDRASIL_WINE_TESTS)
  # Debian keeps wine64 and its wineserver out of PATH.
  find_program(VENDRASIL_WINE64 wine64 HINTS /usr/lib/wine REQUIRED)
  find_program(VENDRASIL_WINESERVER wineserver HINTS /usr/lib/wine REQUIRED)
  find_program(VENDRASIL_MINGW_CXX x86_64-w64-mingw32-g++-posix REQUIRED)

  include(ExternalProject)
  include(ProcessorCount)
  ProcessorCount(cores)
  set(windows_build ${CMAKE_CURRENT_BINARY_DIR}/windows)
  set(windows_programs vendrasil-default-picture vendrasil-bad-picture windows_logic_tests
    scripted_step_bits)
  ExternalProject_Add(vendrasil_windows_programs
    SOURCE_DIR ${PROJECT_SOURCE_DIR}
    BINARY_DIR ${windows_build}
    CMAKE_ARGS
      -DCMAKE_TOOLCHAIN_FILE=${PROJECT_SOURCE_DIR}/cmake/mingw-w64-x86_64.cmake
      -DCMAKE_BUILD_TYPE=Release
      -DVENDRASIL_WERROR=${VENDRASIL_WERROR}
      -DVENDRASIL_WINDOWS_TEST_PROGRAMS=ON
    # A build of its own, in parallel: the outer make's job server does not reach it.
    BUILD_COMMAND ${CMAKE_COMMAND} -E env --unset=MAKEFLAGS
                  ${CMAKE_COMMAND} --build <BINARY_DIR> --parallel ${cores} --target ${windows_programs}
    # The sources are this build's own: look at them again every time.
    BUILD_ALWAYS ON
    INSTALL_COMMAND "")
  set(windows_tests ${windows_build}/tests/windows)

  set(wine_dir ${CMAKE_CURRENT_BINARY_DIR}/wine)
  set(wine_script ${CMAKE_CURRENT_SOURCE_DIR}/wine_prefix.sh)
  add_test(NAME wine_prefix_make
    COMMAND ${wine_script} make ${wine_dir} ${VENDRASIL_WINE64} ${VENDRASIL_WINESERVER})
  add_test(NAME wine_prefix_remove COMMAND ${wine_script} remove ${wine_dir} ${VENDRASIL_WINESERVER})
  set_tests_properties(wine_prefix_make PROPERTIES FIXTURES_SETUP wine_prefix)
  set_tests_properties(wine_prefix_remove PROPERTIES FIXTURES_CLEANUP wine_prefix)
  # A high cost makes CTest start this one-at-a-time chain first, beside everything else.
  set(wine_test_properties FIXTURES_REQUIRED wine_prefix RESOURCE_LOCK wine COST 1000)
  set_tests_properties(wine_prefix_make wine_prefix_remove PROPERTIES
    RESOURCE_LOCK wine LABELS wine TIMEOUT 900 COST 2000)

  add_test(NAME windows_logic_tests
    COMMAND ${wine_script} run ${wine_dir} ${VENDRASIL_WINE64} ${VENDRASIL_WINESERVER}
            ${windows_tests}/windows_logic_tests.exe)
  set_tests_properties(windows_logic_tests PROPERTIES ${wine_test_properties} LABELS wine)

  # The same scripted frames on both platforms: every particle the same bits.
  add_test(NAME step_bits_match_windows
    COMMAND ${PROJECT_SOURCE_DIR}/tests/scene/compare_step_bits.sh
            $<TARGET_FILE:scripted_step_bits> ${wine_script} ${wine_dir} ${VENDRASIL_WINE64}
            ${VENDRASIL_WINESERVER} ${windows_tests}/scripted_step_bits.exe)
  set_tests_properties(step_bits_match_windows PROPERTIES ${wine_test_properties} LABELS wine)
  add_dependencies(scripted_step_bits vendrasil_windows_programs)

  vendrasil_add_e2e_test(e2e_wine_tests
    SOURCES program_test.cpp start_up_failure_test.cpp input_flood_test.cpp wine_program.cpp
    LABELS wine
    FILTER "Wine/*"
    PROPERTIES ${wine_test_properties})
  target_compile_definitions(e2e_wine_tests PRIVATE
    VENDRASIL_WINE_TESTS=1
    VENDRASIL_WINDOWS_PROGRAM="${windows_tests}/default-picture/vendrasil.exe"
    VENDRASIL_WINDOWS_BAD_PICTURE_PROGRAM="${windows_tests}/vendrasil-bad-picture.exe"
    VENDRASIL_WINE64="${VENDRASIL_WINE64}"
    VENDRASIL_WINESERVER="${VENDRASIL_WINESERVER}"
    VENDRASIL_WINE_PREFIX="${wine_dir}/prefix")
  add_dependencies(e2e_wine_tests vendrasil_windows_programs)
endif()
