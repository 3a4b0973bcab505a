#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/driver.h"
#include "window/graphics_window.h"

namespace {

// Help and version go to the output; failing to write them (a closed or full output) is an
// error.
int ShowHelp(const std::string& text) {
  if (ShowHelpText(text, TextStream::Output)) return 0;
  ShowFailureLine("vendrasil: cannot write to the standard output");
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  // The platform's own arguments, as UTF-8: on Windows argv holds only the ANSI code page.
  const std::vector<std::string> arguments = ProgramArguments(argc, argv);
  std::vector<const char*> pointers;
  pointers.reserve(arguments.size());
  for (const std::string& argument : arguments) pointers.push_back(argument.c_str());
  const CommandLine line = ParseCommandLine(static_cast<int>(pointers.size()), pointers.data());
  switch (line.Action) {
    case CommandAction::ShowHelp:
      return ShowHelp(HelpText(ShowsHelpTextInWindow(TextStream::Output) ? HelpLayout::Window
                                                                         : HelpLayout::Terminal));
    case CommandAction::ShowVersion: return ShowHelp(VersionText());
    case CommandAction::UsageError:
      ShowHelpText("vendrasil: " + line.Problem + "\n" + UsageLine(), TextStream::Errors);
      return 2;
    case CommandAction::Run: break;
  }
  if (!line.WindowSystem.empty()) SelectWindowSystem(line.WindowSystem);
  SetWindowScale(line.Scale);
  RunProgram(line.PicturePath, line.ActualSize);
}
