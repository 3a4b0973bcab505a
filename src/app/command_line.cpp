#include "app/command_line.h"

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "platform_imaging.h"
#include "window/graphics_window.h"

#ifndef VENDRASIL_VERSION
#error "VENDRASIL_VERSION is set by the build"
#endif

namespace {

bool IsOption(const char* argument, const char* shortName, const char* longName) {
  return std::strcmp(argument, shortName) == 0 || std::strcmp(argument, longName) == 0;
}

CommandLine OnlyAction(CommandAction action, std::string problem = "") {
  CommandLine line;
  line.Action = action;
  line.Problem = std::move(problem);
  return line;
}

CommandLine UsageError(std::string problem) {
  return OnlyAction(CommandAction::UsageError, std::move(problem));
}

constexpr char WindowSystemOption[] = "--window-system=";

// The window systems to choose from, "a|b"; empty where the program carries one alone.
std::string WindowSystemChoices() {
  const std::vector<std::string> names = WindowSystemNames();
  if (names.size() < 2) return {};
  std::string choices;
  for (const std::string& name : names) choices += (choices.empty() ? "" : "|") + name;
  return choices;
}

bool IsWindowSystemOption(const char* argument) {
  return std::strncmp(argument, WindowSystemOption, sizeof WindowSystemOption - 1) == 0 &&
         !WindowSystemChoices().empty();
}

// Why the named window system is not one of the program's, empty when it is.
std::string WindowSystemProblem(const std::string& name) {
  for (const std::string& carried : WindowSystemNames()) {
    if (name == carried) return {};
  }
  return "unknown window system '" + name + "' (" + WindowSystemChoices() + ")";
}

}  // namespace

CommandLine ParseCommandLine(int argc, const char* const* argv) {
  CommandLine line;
  bool optionsEnded = false;
  bool havePicture = false;
  for (int i = 1; i < argc; ++i) {
    const char* argument = argv[i];
    // A lone "-" is a name like any other: the program does not read pictures from stdin.
    const bool looksLikeOption = argument[0] == '-' && argument[1] != '\0';
    if (!optionsEnded && looksLikeOption) {
      if (std::strcmp(argument, "--") == 0) {
        optionsEnded = true;
      } else if (IsOption(argument, "-h", "--help")) {
        return OnlyAction(CommandAction::ShowHelp);
      } else if (IsOption(argument, "-V", "--version")) {
        return OnlyAction(CommandAction::ShowVersion);
      } else if (std::strcmp(argument, "--actual-size") == 0) {
        line.ActualSize = true;
      } else if (IsWindowSystemOption(argument)) {
        line.WindowSystem = argument + sizeof WindowSystemOption - 1;
        if (std::string problem = WindowSystemProblem(line.WindowSystem); !problem.empty()) {
          return UsageError(problem);
        }
      } else {
        return UsageError(std::string("unknown option '") + argument + "'");
      }
      continue;
    }
    if (havePicture) return UsageError(std::string("more than one PICTURE: '") + argument + "'");
    line.PicturePath = argument;
    havePicture = true;
  }
  if (havePicture && line.PicturePath.empty()) return UsageError("the PICTURE name is empty");
  return line;
}

// The option's lines, where the program carries more than one window system.
std::string WindowSystemHelp() {
  const std::string choices = WindowSystemChoices();
  if (choices.empty()) return {};
  return "      --window-system=" + choices +
         "\n"
         "                     open the window on this window system; without it, Wayland\n"
         "                     where WAYLAND_DISPLAY names a compositor that answers, else X11\n";
}

std::string UsageLine() { return "Usage: vendrasil [OPTION]... [PICTURE]\n"; }

std::string HelpText() {
  return UsageLine() +
         "Turns a picture into a field of particles that flee the mouse pointer.\n"
         "Without PICTURE it shows the picture built into the program; PICTURE is a\n"
         "picture file to show instead, known by its contents whatever its name:\n"
         "  " +
         PictureFormatsRead() +
         ";\n"
         "turned upright as its EXIF orientation says. A picture whose window would\n"
         "not fit the screen is scaled down until it does.\n"
         "\n"
         "      --actual-size  do not scale the picture down to fit the screen\n" +
         WindowSystemHelp() +
         "  -h, --help         show this help and exit\n"
         "  -V, --version      show the name and version and exit\n"
         "\n"
         "In the window:\n"
         "  mouse pointer       pushes the particles away\n"
         "  left mouse button   held alone, weakens the push; let go, restores it\n"
         "  Esc, close button   end the program\n"
         "\n"
         "Exit status: 0 when the program is ended with Esc or the close button, 1 when it\n"
         "cannot start (its one line on stderr says why), 2 for a wrong command line.\n";
}

std::string VersionText() { return "vendrasil " VENDRASIL_VERSION "\n"; }
