// The command line read into what to do and which picture to show.
#include "app/command_line.h"

#include <gtest/gtest.h>

#include "platform_imaging.h"

#include <initializer_list>
#include <string>
#include <vector>

#include "window/graphics_window.h"

namespace {

struct CommandCase {
  const char* Name;
  std::initializer_list<const char*> Arguments;  // after the program's name
  CommandAction Action;
  const char* PicturePath;
  const char* Problem;  // a part of it, for usage errors
  bool ActualSize = false;
  int32_t Scale = 0;
};

const CommandCase CommandCases[] = {
    {"no argument: the embedded picture", {}, CommandAction::Run, "", ""},
    {"a picture", {"photo.jpg"}, CommandAction::Run, "photo.jpg", ""},
    {"a lone dash is a file name", {"-"}, CommandAction::Run, "-", ""},
    {"-- lets a picture begin with a dash", {"--", "--help"}, CommandAction::Run, "--help", ""},
    {"-- after the picture", {"a.jpg", "--"}, CommandAction::Run, "a.jpg", ""},
    {"--actual-size before the picture",
     {"--actual-size", "a.jpg"},
     CommandAction::Run,
     "a.jpg",
     "",
     true},
    {"--actual-size after the picture",
     {"a.jpg", "--actual-size"},
     CommandAction::Run,
     "a.jpg",
     "",
     true},
    {"--actual-size after -- is a picture",
     {"--", "--actual-size"},
     CommandAction::Run,
     "--actual-size",
     ""},
    {"--scale=2", {"--scale=2", "a.jpg"}, CommandAction::Run, "a.jpg", "", false, 2},
    {"--scale=1, today's window", {"--scale=1"}, CommandAction::Run, "", "", false, 1},
    {"the last --scale wins", {"--scale=3", "--scale=8"}, CommandAction::Run, "", "", false, 8},
    // Help and version win over whatever surrounds them, even a bad option after them.
    {"--help", {"--help"}, CommandAction::ShowHelp, "", ""},
    {"-h", {"-h"}, CommandAction::ShowHelp, "", ""},
    {"help after a picture", {"a.jpg", "--help"}, CommandAction::ShowHelp, "", ""},
    {"help before a bad option", {"--help", "--bogus"}, CommandAction::ShowHelp, "", ""},
    {"--version", {"--version"}, CommandAction::ShowVersion, "", ""},
    {"-V", {"-V"}, CommandAction::ShowVersion, "", ""},
    // Usage errors name what was wrong.
    {"unknown long option", {"--bogus"}, CommandAction::UsageError, "", "'--bogus'"},
    {"unknown short option", {"-x", "a.jpg"}, CommandAction::UsageError, "", "'-x'"},
    {"an option glued to a value", {"--help=yes"}, CommandAction::UsageError, "", "'--help=yes'"},
    {"two pictures", {"a.jpg", "b.jpg"}, CommandAction::UsageError, "", "'b.jpg'"},
    {"an empty name", {""}, CommandAction::UsageError, "", "empty"},
    // A scale is a whole factor from 1 to 8, glued to the option.
    {"--scale alone", {"--scale"}, CommandAction::UsageError, "", "whole number from 1 to 8"},
    {"--scale= empty", {"--scale="}, CommandAction::UsageError, "", "'--scale='"},
    {"--scale=0", {"--scale=0"}, CommandAction::UsageError, "", "'--scale=0'"},
    {"--scale=9", {"--scale=9"}, CommandAction::UsageError, "", "'--scale=9'"},
    {"a fraction", {"--scale=1.5"}, CommandAction::UsageError, "", "'--scale=1.5'"},
    {"a sign", {"--scale=+2"}, CommandAction::UsageError, "", "'--scale=+2'"},
    {"a space", {"--scale= 2"}, CommandAction::UsageError, "", "'--scale= 2'"},
    {"no number", {"--scale=two"}, CommandAction::UsageError, "", "'--scale=two'"},
    {"a huge number", {"--scale=99999999999999999999"}, CommandAction::UsageError, "", "1 to 8"},
    {"--scaled is another option", {"--scaled=2"}, CommandAction::UsageError, "", "unknown option"},
};

TEST(CommandLine, ReadsOptionsAndThePicture) {
  for (const CommandCase& c : CommandCases) {
    SCOPED_TRACE(c.Name);
    std::vector<const char*> argv = {"vendrasil"};
    argv.insert(argv.end(), c.Arguments.begin(), c.Arguments.end());
    const CommandLine line = ParseCommandLine(static_cast<int>(argv.size()), argv.data());
    EXPECT_EQ(line.Action, c.Action);
    EXPECT_EQ(line.PicturePath, c.PicturePath);
    EXPECT_EQ(line.ActualSize, c.ActualSize);
    EXPECT_EQ(line.Scale, c.Scale);
    if (c.Action == CommandAction::UsageError) {
      EXPECT_NE(line.Problem.find(c.Problem), std::string::npos) << line.Problem;
    } else {
      EXPECT_EQ(line.Problem, "");
    }
  }
}

CommandLine Parse(std::initializer_list<const char*> arguments) {
  std::vector<const char*> argv = {"vendrasil"};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  return ParseCommandLine(static_cast<int>(argv.size()), argv.data());
}

// --window-system is an option only of the program that carries more than one window system;
// elsewhere it is unknown and the help does not name it.
TEST(CommandLine, TakesAWindowSystemWhereTheProgramCarriesMoreThanOne) {
  const std::vector<std::string> names = WindowSystemNames();
  ASSERT_FALSE(names.empty());
  const std::string option = "--window-system=" + names.back();
  const CommandLine line = Parse({option.c_str(), "a.jpg"});
  if (names.size() < 2) {
    EXPECT_EQ(line.Action, CommandAction::UsageError);
    EXPECT_NE(line.Problem.find("unknown option"), std::string::npos) << line.Problem;
    EXPECT_EQ(HelpText().find("--window-system"), std::string::npos);
    return;
  }
  EXPECT_EQ(line.Action, CommandAction::Run);
  EXPECT_EQ(line.WindowSystem, names.back());
  EXPECT_EQ(line.PicturePath, "a.jpg");
  const CommandLine unknown = Parse({"--window-system=mir"});
  EXPECT_EQ(unknown.Action, CommandAction::UsageError);
  EXPECT_NE(unknown.Problem.find("unknown window system 'mir'"), std::string::npos)
      << unknown.Problem;
  EXPECT_EQ(Parse({"--window-system="}).Action, CommandAction::UsageError);
  for (const std::string& name : names) {
    EXPECT_NE(HelpText().find(name), std::string::npos) << name;
  }
}

// A terminal lines the meanings up in a column; a message box sets proportional type and
// breaks lines itself: there each paragraph is one line, each term stands before its meaning,
// and nothing speaks of the terminal's streams.
TEST(CommandLine, HelpIsLaidOutForWhereItIsRead) {
  const std::string terminal = HelpText(HelpLayout::Terminal);
  EXPECT_NE(terminal.find("\n      --actual-size  do not scale"), std::string::npos) << terminal;
  EXPECT_NE(terminal.find("on stderr"), std::string::npos) << terminal;
  EXPECT_NE(terminal.find("\n      --scale=N      show each pixel as N x N"), std::string::npos)
      << terminal;

  const std::string window = HelpText(HelpLayout::Window);
  EXPECT_EQ(window.find("  "), std::string::npos) << window;
  EXPECT_EQ(window.find("stderr"), std::string::npos) << window;
  for (const std::string& line : std::vector<std::string>{
           "--actual-size: do not scale the picture down to fit the screen\n",
           "\nEsc, close button: end the program\n",
           "whatever its name: " + PictureFormatsRead() + "; turned upright",
           "\nTurns a picture into a field of particles that flee the mouse pointer. Without"}) {
    EXPECT_NE(window.find(line), std::string::npos) << line << "\nin:\n" << window;
  }
}

}  // namespace
