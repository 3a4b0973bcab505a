// The Windows build of the program under Wine, for the end-to-end tests: Debian's wine64 in
// the prefix that the wine_prefix fixture makes fresh for the test run, quiet, and every Wine
// call under `timeout`, so that nothing Wine does can hang a test.
#pragma once

#include "tests/e2e/program_fixture.h"

extern const ProgramKind kWindowsProgramUnderWine;
