# The same end-to-end tests against the Windows program under Wine (Debian's wine64, no 32-bit
# Wine). The Windows programs are cross-built with mingw-w64 into windows/ beside this build;
# the wine_prefix fixture makes a fresh Wine prefix for each test run and removes it after.
# Wine's tests run one at a time: they share that prefix, and a first start in it is slow.
# The option and the tools it needs (VENDRASIL_WINE64, VENDRASIL_WINESERVER) are in
# cmake/options.cmake, where a missing tool stops the configure step.
if(VENDRASIL_WINE_TESTS)
  # The download's checks: the installer's compiler, and the tools that read an .exe's resources.
  find_program(VENDRASIL_MINGW_OBJDUMP x86_64-w64-mingw32-objdump REQUIRED)
  find_program(VENDRASIL_MAKENSIS makensis REQUIRED)
  find_program(VENDRASIL_WRESTOOL wrestool REQUIRED)
  find_program(VENDRASIL_ICOTOOL icotool REQUIRED)

  include(ExternalProject)
  include(ProcessorCount)
  ProcessorCount(cores)
  set(windows_build ${CMAKE_CURRENT_BINARY_DIR}/windows)
  set(windows_programs vendrasil vendrasil-default-picture vendrasil-bad-picture windows_logic_tests
    scripted_step_bits send_dpi_changed)
  ExternalProject_Add(vendrasil_windows_programs
    SOURCE_DIR ${PROJECT_SOURCE_DIR}
    BINARY_DIR ${windows_build}
    CMAKE_ARGS
      -DCMAKE_TOOLCHAIN_FILE=${PROJECT_SOURCE_DIR}/cmake/mingw-w64-x86_64.cmake
      -DCMAKE_BUILD_TYPE=Release
      -DVENDRASIL_WERROR=${VENDRASIL_WERROR}
      -DVENDRASIL_WINDOWS_TEST_PROGRAMS=ON
      # The icon tool this build has made already, for the build machine.
      -DVENDRASIL_ICON_TOOL=$<TARGET_FILE:vendrasil-make-icons>
    # A build of its own, in parallel: the outer make's job server does not reach it.
    BUILD_COMMAND ${CMAKE_COMMAND} -E env --unset=MAKEFLAGS
                  ${CMAKE_COMMAND} --build <BINARY_DIR> --parallel ${cores} --target ${windows_programs}
    INSTALL_COMMAND ""
    # The icons come from the Linux build's own tool.
    DEPENDS vendrasil-make-icons)
  # The cross build runs again when a file it is made from changes, and a no-op build leaves it
  # alone; its own build then decides what to remake. The globs are looked at again on every
  # build, so that an added file counts as a change too.
  file(GLOB_RECURSE windows_sources CONFIGURE_DEPENDS
    LIST_DIRECTORIES false
    ${PROJECT_SOURCE_DIR}/src/* ${PROJECT_SOURCE_DIR}/platform/* ${PROJECT_SOURCE_DIR}/packaging/*
    ${PROJECT_SOURCE_DIR}/cmake/*
    ${PROJECT_SOURCE_DIR}/assets/* ${PROJECT_SOURCE_DIR}/tests/windows/*
    ${PROJECT_SOURCE_DIR}/tests/platform/windows/* ${PROJECT_SOURCE_DIR}/tests/scene/*
    ${PROJECT_SOURCE_DIR}/bench/*)
  # Before the configure step, which then runs again too: a target added to the Windows build
  # must be in its build files before the build step asks for it by name.
  ExternalProject_Add_Step(vendrasil_windows_programs sources
    COMMENT "The Windows programs' sources changed"
    DEPENDEES patch
    DEPENDERS configure
    DEPENDS ${PROJECT_SOURCE_DIR}/CMakeLists.txt ${CMAKE_CURRENT_SOURCE_DIR}/programs.cmake
            ${CMAKE_CURRENT_SOURCE_DIR}/not_a_picture.jpg ${windows_sources})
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
            ${windows_tests}/windows_logic_tests.exe "Фото 写真")
  set_tests_properties(windows_logic_tests PROPERTIES ${wine_test_properties} LABELS wine)

  # The download: cpack makes the ZIP and the installer in the Windows build; the shipped
  # program's resources are read back; the installer's round trip under Wine.
  set(windows_package "${windows_build}/vendrasil-${PROJECT_VERSION}-windows-x64.exe")
  add_test(NAME windows_packages
    COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/windows_packages.sh ${windows_build} ${VENDRASIL_MINGW_OBJDUMP}
            ${PROJECT_VERSION})
  set_tests_properties(windows_packages PROPERTIES
    FIXTURES_SETUP windows_packages LABELS wine TIMEOUT 300)
  add_test(NAME wine_installer_round_trip
    COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/wine_installer.sh ${wine_dir} ${VENDRASIL_WINE64}
            ${VENDRASIL_WINESERVER} ${windows_package} ${PROJECT_VERSION})
  set_tests_properties(wine_installer_round_trip PROPERTIES ${wine_test_properties}
    LABELS wine TIMEOUT 600)
  set_property(TEST wine_installer_round_trip APPEND PROPERTY FIXTURES_REQUIRED windows_packages)

  # The same scripted frames on both platforms: every particle the same bits.
  add_test(NAME step_bits_match_windows
    COMMAND ${PROJECT_SOURCE_DIR}/tests/scene/compare_step_bits.sh
            $<TARGET_FILE:scripted_step_bits> ${wine_script} ${wine_dir} ${VENDRASIL_WINE64}
            ${VENDRASIL_WINESERVER} ${windows_tests}/scripted_step_bits.exe)
  set_tests_properties(step_bits_match_windows PROPERTIES ${wine_test_properties} LABELS wine)
  add_dependencies(scripted_step_bits vendrasil_windows_programs)

  vendrasil_add_e2e_test(e2e_wine_tests
    SOURCES program_test.cpp start_up_failure_test.cpp input_flood_test.cpp photo_test.cpp
            wine_formats_test.cpp wine_desktop_test.cpp wine_program.cpp scale_test.cpp
    LABELS wine
    FILTER "Wine/*"
    PROPERTIES ${wine_test_properties})
  target_compile_definitions(e2e_wine_tests PRIVATE
    VENDRASIL_WINE_TESTS=1
    VENDRASIL_E2E_PICTURES="${CMAKE_CURRENT_SOURCE_DIR}/pictures"
    VENDRASIL_WINDOWS_PROGRAM="${windows_tests}/default-picture/vendrasil.exe"
    VENDRASIL_WINDOWS_BAD_PICTURE_PROGRAM="${windows_tests}/vendrasil-bad-picture.exe"
    VENDRASIL_SEND_DPI_CHANGED="${windows_tests}/send_dpi_changed.exe"
    VENDRASIL_WINE64="${VENDRASIL_WINE64}"
    VENDRASIL_WINESERVER="${VENDRASIL_WINESERVER}"
    VENDRASIL_WINE_PREFIX="${wine_dir}/prefix"
    VENDRASIL_E2E_PICTURES="${CMAKE_CURRENT_SOURCE_DIR}/pictures")
  target_link_libraries(e2e_wine_tests PRIVATE X11::Xrandr)
  add_dependencies(e2e_wine_tests vendrasil_windows_programs)
endif()
