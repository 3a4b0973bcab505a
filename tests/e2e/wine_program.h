// The Windows build of the program under Wine, for the end-to-end tests: Debian's wine64 in
// the prefix that the wine_prefix fixture makes fresh for the test run, quiet, and every Wine
// call under `timeout`, so that nothing Wine does can hang a test.
#pragma once

#include "tests/e2e/program_fixture.h"

#include <string>
#include <vector>

extern const ProgramKind kWindowsProgramUnderWine;

// Starts the Windows program `exe` with `arguments` under Wine on `display` (unset when null),
// with LC_ALL, and so Wine's user locale, set to `locale` when not null. program->Pid is that
// of `timeout`, which ends it should it hang.
bool LaunchUnderWineWith(LaunchedProgram* program, const std::string& exe,
                         const std::vector<std::string>& arguments, const char* display,
                         const char* locale = nullptr);
