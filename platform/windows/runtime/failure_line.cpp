// Where a failure is shown: the console or the file that stands for stderr when the program has
// one (started from a console, or with its output redirected), else a message box, since a
// program started from the desktop has nowhere else to say it.
#include "window/graphics_window.h"

#include "text_output.h"

void ShowFailureLine(const std::string& line) {
  if (const HANDLE output = TextOutput(STD_ERROR_HANDLE); output != nullptr) {
    WriteText(output, line + "\n");
    return;
  }
  ShowInMessageBox(line, MB_ICONERROR);
}
