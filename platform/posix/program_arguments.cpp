// The program's arguments on a POSIX system: argv itself, already in the user's (UTF-8) text.
#include "window/graphics_window.h"

std::vector<std::string> ProgramArguments(int argc, char** argv) {
  return std::vector<std::string>(argv, argv + argc);
}
