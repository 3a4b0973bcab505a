// Where the help and usage texts go: as a failure line does, to the console or file of the
// stream when there is one, else to a message box for a program started from the desktop.
#include "window/graphics_window.h"

#include "text_output.h"

namespace {

HANDLE StreamOutput(TextStream stream) {
  return TextOutput(stream == TextStream::Errors ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE);
}

}  // namespace

bool ShowHelpText(const std::string& text, TextStream stream) {
  const bool errors = stream == TextStream::Errors;
  if (const HANDLE output = StreamOutput(stream); output != nullptr) {
    return WriteText(output, text);
  }
  // A message box shows its own lines; the text's last line break would leave a blank one.
  const std::string shown = text.substr(0, text.find_last_not_of('\n') + 1);
  return ShowInMessageBox(shown, errors ? MB_ICONWARNING : MB_ICONINFORMATION);
}

bool ShowsHelpTextInWindow(TextStream stream) { return StreamOutput(stream) == nullptr; }
