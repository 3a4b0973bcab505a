#include <cstdio>
#include <string>

#include "app/command_line.h"
#include "app/driver.h"

namespace {

// Help and version go to stdout; failing to write them (a closed or full output) is an error.
int Print(const std::string& text) {
  std::fputs(text.c_str(), stdout);
  if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
    std::fputs("vendrasil: cannot write to the standard output\n", stderr);
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const CommandLine line = ParseCommandLine(argc, argv);
  switch (line.Action) {
    case CommandAction::ShowHelp:
      return Print(HelpText());
    case CommandAction::ShowVersion:
      return Print(VersionText());
    case CommandAction::UsageError:
      std::fprintf(stderr, "vendrasil: %s\n%s", line.Problem.c_str(), UsageLine().c_str());
      return 2;
    case CommandAction::Run:
      break;
  }
  RunProgram(line.PicturePath, line.ActualSize);
}
