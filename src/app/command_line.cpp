#include "app/command_line.h"

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "app/scale_option.h"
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
      } else if (IsScaleOption(argument)) {
        std::string problem = ReadScaleOption(argument, &line.Scale);
        if (!problem.empty()) return UsageError(problem);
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

std::string UsageLine() { return "Usage: vendrasil [OPTION]... [PICTURE]\n"; }

namespace {

// A term and what it means, as the help lists options, keys and the mouse; a line break in the
// meaning is where a terminal goes on in the next line.
struct HelpEntry {
  std::string Term;
  std::string Meaning;
};

// The options; --window-system only where the program carries more than one window system.
std::vector<HelpEntry> OptionEntries() {
  std::vector<HelpEntry> entries = {
      {"    --actual-size", "do not scale the picture down to fit the screen"},
      {"    --scale=N", "show each pixel as N x N (default: the desktop's scale)"}};
  if (const std::string choices = WindowSystemChoices(); !choices.empty()) {
    entries.push_back({"    --window-system=" + choices,
                       "open the window on this window system; without it, Wayland\nwhere "
                       "WAYLAND_DISPLAY names a compositor that answers, else X11"});
  }
  entries.push_back({"-h, --help", "show this help and exit"});
  entries.push_back({"-V, --version", "show the name and version and exit"});
  return entries;
}

std::vector<HelpEntry> WindowEntries() {
  return {
      {"mouse pointer", "pushes the particles away"},
      {"left mouse button", "held alone, weakens the push; let go, restores it"},
      {"Esc, close button", "end the program"},
  };
}

// A terminal keeps the text's lines and lines the meanings up in a column; a window of its own
// (a message box) sets proportional type and breaks lines itself, so each paragraph is one line
// and each term comes before its meaning.
std::string Paragraph(const std::string& text, HelpLayout layout) {
  if (layout == HelpLayout::Terminal) return text + "\n";
  std::string joined;
  for (size_t at = 0; at < text.size(); ++at) {
    if (text[at] != '\n') {
      joined += text[at];
      continue;
    }
    joined += ' ';
    while (at + 1 < text.size() && text[at + 1] == ' ') ++at;
  }
  return joined + "\n";
}

// A terminal's meaning starts in the column, or below it when the term reaches it, and each of
// its lines starts there; in a window, after the term and a colon.
std::string EntryLines(const std::vector<HelpEntry>& entries, size_t column, HelpLayout layout) {
  std::string lines;
  for (const HelpEntry& entry : entries) {
    if (layout == HelpLayout::Window) {
      lines += Paragraph(
          entry.Term.substr(entry.Term.find_first_not_of(' ')) + ": " + entry.Meaning, layout);
      continue;
    }
    const std::string indent(2 + column, ' ');
    lines += "  " + entry.Term;
    lines +=
        entry.Term.size() < column ? std::string(column - entry.Term.size(), ' ') : "\n" + indent;
    for (const char c : entry.Meaning) lines += c == '\n' ? "\n" + indent : std::string(1, c);
    lines += "\n";
  }
  return lines;
}

}  // namespace

std::string HelpText(HelpLayout layout) {
  const char* why =
      layout == HelpLayout::Terminal ? "its one line on stderr says why" : "a message says why";
  return UsageLine() +
         Paragraph("Turns a picture into a field of particles that flee the mouse pointer.\n"
                   "Without PICTURE it shows the picture built into the program; PICTURE is a\n"
                   "picture file to show instead, known by its contents whatever its name:\n"
                   "  " +
                       PictureFormatsRead() +
                       ";\n"
                       "turned upright as its EXIF orientation says. A picture whose window would\n"
                       "not fit the screen is scaled down until it does.",
                   layout) +
         "\n" + EntryLines(OptionEntries(), 19, layout) + "\nIn the window:\n" +
         EntryLines(WindowEntries(), 20, layout) + "\n" +
         Paragraph("Exit status: 0 when the program is ended with Esc or the close button, 1 when "
                   "it\ncannot start (" +
                       std::string(why) + "), 2 for a wrong command line.",
                   layout);
}

std::string VersionText() { return "vendrasil " VENDRASIL_VERSION "\n"; }
