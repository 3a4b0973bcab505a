// Where a failure is shown on Linux: stderr, which a desktop's launcher also collects.
#include "failure_record.h"
#include "window/graphics_window.h"

void ShowFailureLine(const std::string& line) { WriteFailureLine(line); }
