// The command line: `vendrasil [OPTION]... [PICTURE]`.
#pragma once

#include <cstdint>
#include <string>

enum class CommandAction {
  Run,          // run the program, on PICTURE when one is named
  ShowHelp,     // --help
  ShowVersion,  // --version
  UsageError,   // an unknown option or a second PICTURE: Problem says which
};

struct CommandLine {
  CommandAction Action = CommandAction::Run;
  std::string PicturePath;  // empty: the embedded picture
  bool ActualSize = false;  // --actual-size: the picture is not scaled to fit the screen
  // --window-system=NAME, where the program carries more than one: the one to open the window
  // on; empty lets the platform choose.
  std::string WindowSystem;
  int32_t Scale = 0;    // --scale=N: device pixels per program pixel; 0: the desktop's
  std::string Problem;  // for UsageError: one line, without the program's name
};

// Reads the arguments after the program's name. The first --help or --version wins over
// everything after it; "--" ends the options, so that a PICTURE may begin with "-".
CommandLine ParseCommandLine(int argc, const char* const* argv);

// Where the help is read: in a terminal (or a file), or in a window of its own.
enum class HelpLayout { Terminal, Window };

// The usage line, the options one per line, the keys and the mouse, laid out for `layout`.
std::string HelpText(HelpLayout layout = HelpLayout::Terminal);
// The program's name and version.
std::string VersionText();
// The one line that follows a usage error's own line.
std::string UsageLine();
