// Where a failure is shown on Linux: stderr, which a terminal shows; and when stderr is no
// terminal (the program was started from a menu or a file manager, whose launcher keeps the
// output where nobody looks), a desktop notification as well.
#include <unistd.h>

#include "desktop_notification.h"
#include "failure_record.h"
#include "window/graphics_window.h"

void ShowFailureLine(const std::string& line) {
  if (WriteFailureLine(line) && isatty(STDERR_FILENO) == 0) NotifyDesktop(line);
}
