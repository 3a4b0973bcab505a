#include "tests/e2e/wine_program.h"

#include <spawn.h>
#include <sys/wait.h>

#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

constexpr const char* Wine64 = VENDRASIL_WINE64;
constexpr const char* Wineserver = VENDRASIL_WINESERVER;
constexpr const char* WinePrefix = VENDRASIL_WINE_PREFIX;
// Far beyond any healthy run, so that only a hung Wine ever meets it.
constexpr const char* ProgramTimeout = "600";
constexpr const char* ServerTimeout = "60";

// Runs a Wine command in the tests' prefix to its end and returns its exit status, -1 when it
// could not be started.
int RunInPrefix(std::vector<std::string> arguments) {
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  std::string prefix = std::string("WINEPREFIX=") + WinePrefix;
  std::vector<char*> envp;
  for (char** variable = environ; *variable != nullptr; ++variable) {
    if (std::string(*variable).rfind("WINEPREFIX=", 0) != 0) envp.push_back(*variable);
  }
  envp.push_back(prefix.data());
  envp.push_back(nullptr);
  pid_t pid = -1;
  if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), envp.data()) != 0) return -1;
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace

bool LaunchUnderWineWith(LaunchedProgram* program, const std::string& exe,
                         const std::vector<std::string>& arguments, const char* display,
                         const char* locale) {
  std::vector<std::string> command{exe};
  command.insert(command.end(), arguments.begin(), arguments.end());
  return LaunchWine(program, command, display, locale);
}

namespace {

// The process that runs the Windows program itself: `timeout`'s child, whose pid Wine puts in
// _NET_WM_PID. -1 when it has not appeared in time.
pid_t WineProgramPid(const LaunchedProgram& program) {
  const std::string pid = std::to_string(program.Pid);
  const std::string children = "/proc/" + pid + "/task/" + pid + "/children";
  pid_t child = -1;
  bool found = WaitUntil(
      [&] {
        std::ifstream file(children);
        return static_cast<bool>(file >> child) && child > 0;
      },
      PatientMs);
  return found ? child : -1;
}

// Ends the program and every other Wine process of the prefix, the wineserver included, so
// that the next test starts Wine afresh on its own display.
void EndUnderWine(LaunchedProgram* program) {
  Kill(program);
  RunInPrefix({"timeout", ServerTimeout, Wineserver, "-k"});
  // -k only asks; the server is gone once -w returns.
  RunInPrefix({"timeout", ServerTimeout, Wineserver, "-w"});
}

}  // namespace

bool LaunchWine(LaunchedProgram* program, const std::vector<std::string>& arguments,
                const char* display, const char* locale) {
  LaunchOptions options;
  options.Arguments = {"--kill-after=10", ProgramTimeout, Wine64};
  options.Arguments.insert(options.Arguments.end(), arguments.begin(), arguments.end());
  if (display == nullptr) {
    options.DisplayUnset = true;
  } else {
    options.Display = display;
  }
  if (locale != nullptr) options.Locale = locale;
  options.Environment = {
      {"WINEPREFIX", WinePrefix},
      {"WINEDEBUG", "-all"},
      // No .NET or HTML engine: Wine would offer to download them in a dialog nobody answers.
      {"WINEDLLOVERRIDES", "mscoree,mshtml="},
  };
  return Launch(program, "timeout", options);
}

bool SetWineDotsPerInch(int dotsPerInch) {
  LaunchedProgram reg;
  if (!LaunchWine(&reg,
                  {"reg", "add", "HKCU\\Control Panel\\Desktop", "/v", "LogPixels", "/t",
                   "REG_DWORD", "/d", std::to_string(dotsPerInch), "/f"},
                  nullptr, nullptr)) {
    return false;
  }
  int status = -1;
  const bool ended = WaitForExit(&reg, PatientMs, &status);
  // The registry is written out once the server has gone; the next program reads it then.
  EndUnderWine(&reg);
  return ended && status == 0;
}

const ProgramKind WindowsProgramUnderWine = {
    "Wine",
    VENDRASIL_WINDOWS_PROGRAM,
    VENDRASIL_WINDOWS_BAD_PICTURE_PROGRAM,
    LaunchUnderWineWith,
    WineProgramPid,
    EndUnderWine,
    true,
};
