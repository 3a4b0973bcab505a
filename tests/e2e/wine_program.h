// The Windows build of the program under Wine, for the end-to-end tests: Debian's wine64 in
// the prefix that the wine_prefix fixture makes fresh for the test run, quiet, and every Wine
// call under `timeout`, so that nothing Wine does can hang a test.
#pragma once

#include <string>
#include <vector>

#include "tests/e2e/program_fixture.h"

extern const ProgramKind WindowsProgramUnderWine;

// Starts the Windows program `exe` with `arguments` under Wine on `display` (unset when null),
// with LC_ALL, and so Wine's user locale, set to `locale` when not null. program->Pid is that
// of `timeout`, which ends it should it hang.
bool LaunchUnderWineWith(LaunchedProgram* program, const std::string& exe,
                         const std::vector<std::string>& arguments, const char* display,
                         const char* locale = nullptr);

// Starts `wine64 ARGUMENTS...` in the tests' prefix on `display` (DISPLAY unset when null), with
// LC_ALL, and so Wine's user locale and the code page it reads the arguments in, set to `locale`
// when not null. program->Pid is that of `timeout`.
bool LaunchWine(LaunchedProgram* program, const std::vector<std::string>& arguments,
                const char* display, const char* locale);

// Sets the display's dots per inch in the tests' prefix (LogPixels), as Windows' display
// settings do, for the Wine programs started from now on; false when Wine did not take it.
bool SetWineDotsPerInch(int dotsPerInch);
