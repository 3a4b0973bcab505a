// The command line of the real program: a picture file in place of the embedded picture, the
// files it refuses, --help, --version and a wrong command line.
#include "tests/e2e/program_fixture.h"
#include "tests/support/temporary_folder.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

const std::string Pictures = VENDRASIL_E2E_PICTURES;
const std::string ColourPicture = Pictures + "/colour-265x199.jpg";

bool IsGrey(uint32_t pixel) {
  return ((pixel >> 16) & 0xFF) == ((pixel >> 8) & 0xFF) && ((pixel >> 8) & 0xFF) == (pixel & 0xFF);
}

std::vector<char> FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFile(const std::string& path, const std::vector<char>& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The little-endian bytes of a value, `count` of them, at the end of the file.
void PutLittleEndian(std::vector<char>* file, uint64_t value, int count) {
  for (int i = 0; i < count; ++i) file->push_back(static_cast<char>(value >> (8 * i) & 0xFF));
}

// A GIF of a 640 x 480 screen whose first frame claims 65535 x 65535 pixels: 4 MB of LZW
// codes, each a run of one pixel more than the last, which a decoder spins on for seconds.
std::vector<char> GifFrameBomb() {
  std::vector<char> file = {'G', 'I', 'F', '8', '9', 'a'};
  PutLittleEndian(&file, 640 | 480u << 16, 4);
  PutLittleEndian(&file, 0x80, 3);        // a global colour map of two colours
  PutLittleEndian(&file, 0xFFFFFF00, 6);  // black, white
  file.push_back(',');
  PutLittleEndian(&file, 0, 4);
  PutLittleEndian(&file, 0xFFFFFFFF, 4);
  PutLittleEndian(&file, 2 << 8, 2);  // no local map, two-bit pixels
  std::vector<char> codes;
  uint32_t bits = 0;
  int held = 0;
  auto put = [&](uint32_t code, int width) {
    bits |= code << held;
    for (held += width; held >= 8; held -= 8, bits >>= 8) codes.push_back(static_cast<char>(bits));
  };
  // After the clear code (4) and a first pixel, every code is the next one the table gains.
  while (codes.size() < 4000000) {
    put(4, 3);
    put(0, 3);
    for (uint32_t next = 6, width = 3; next < 4096; ++next) {
      put(next, static_cast<int>(width));
      if (next + 1 == 1u << width && width < 12) ++width;
    }
  }
  for (size_t at = 0; at < codes.size(); at += 255) {
    const size_t block = std::min<size_t>(255, codes.size() - at);
    file.push_back(static_cast<char>(block));
    file.insert(file.end(), codes.begin() + static_cast<ptrdiff_t>(at),
                codes.begin() + static_cast<ptrdiff_t>(at + block));
  }
  file.push_back(0);
  file.push_back(';');
  return file;
}

// An 8 x 8 run-length BMP of 60 MiB of runs of 255 pixels, none of which ends its row.
std::vector<char> EndlessRunLengthRows() {
  constexpr uint32_t Runs = 60u << 20;
  constexpr uint32_t PixelsAt = 14 + 40 + 8;
  std::vector<char> file = {'B', 'M'};
  PutLittleEndian(&file, PixelsAt + Runs, 4);
  PutLittleEndian(&file, 0, 4);
  PutLittleEndian(&file, PixelsAt, 4);
  for (const uint32_t field : {40u, 8u, 8u}) PutLittleEndian(&file, field, 4);
  PutLittleEndian(&file, 1 | 8u << 16, 4);  // one plane, 8 bits a pixel
  for (const uint32_t field : {1u, Runs, 2835u, 2835u, 2u, 0u}) PutLittleEndian(&file, field, 4);
  PutLittleEndian(&file, 0, 4);  // the palette: black, white
  PutLittleEndian(&file, 0xFFFFFF, 4);
  for (uint32_t at = 0; at < Runs; at += 2) PutLittleEndian(&file, 0x01FF, 2);
  return file;
}

class CommandLineTest : public ProgramOnServer {
 protected:
  void SetUp() override {
    ProgramOnServer::SetUp();
    ASSERT_FALSE(files_.Path().empty());
  }

  // Starts `path` with `arguments` on the test's server and waits for its window and caption.
  void StartWithArguments(const char* path, const std::vector<std::string>& arguments) {
    LaunchOptions options;
    options.Arguments = arguments;
    options.Display = server_.Name;
    options.Locale = "C";
    ASSERT_TRUE(Launch(&program_, path, options));
    window_ = FindProgramWindow(probe_, program_.Pid, PatientMs);
    ASSERT_NE(window_, 0u) << "no window appeared; stderr: " << program_.Stderr;
    std::string caption = WaitForCaption(probe_, window_, CaptionPrefix, PatientMs);
    ASSERT_EQ(caption.rfind(CaptionPrefix, 0), 0u) << caption;
  }

  // Runs the program with `arguments` on the test's server to its end and returns its status.
  // *windowCreated tells whether it created any window on the way: the root's children are
  // watched from before the start, so a window that came and went is seen too.
  int RunToEnd(const std::vector<std::string>& arguments, bool* windowCreated) {
    const Window root = DefaultRootWindow(probe_);
    XSelectInput(probe_, root, SubstructureNotifyMask);
    XSync(probe_, True);
    LaunchOptions options;
    options.Arguments = arguments;
    options.Display = server_.Name;
    options.Locale = "C";
    int status = -1;
    EXPECT_TRUE(Launch(&program_, ProgramPath, options));
    EXPECT_TRUE(WaitForExit(&program_, PatientMs, &status)) << "it did not end";
    XSync(probe_, False);
    XEvent event;
    *windowCreated = XCheckTypedWindowEvent(probe_, root, CreateNotify, &event) != 0;
    XSelectInput(probe_, root, NoEventMask);
    return status;
  }

  // Runs the program to its end without a display; what it wrote to stdout alone, its status.
  std::string StdoutOf(const std::vector<std::string>& arguments, int* status) {
    LaunchOptions options;
    // The shell only points the program's stdout at the captured stream and drops its stderr.
    options.Arguments = {"-c", "exec \"$0\" \"$@\" 1>&2 2>/dev/null", ProgramPath};
    options.Arguments.insert(options.Arguments.end(), arguments.begin(), arguments.end());
    options.DisplayUnset = true;
    EXPECT_TRUE(Launch(&program_, "/bin/sh", options));
    EXPECT_TRUE(WaitForExit(&program_, PatientMs, status)) << "it did not end";
    return program_.Stderr;
  }

  TemporaryFolder files_{"vendrasil-e2e"};
};

struct ShownPicture {
  int Width = 0;
  int Height = 0;
  std::string Caption;
  bool Colour = false;
};

// The colour picture 265 x 199 has a half-size copy of 132 x 99 pixels: 13,068 particles in a
// window of 462 x 248 (99 x 2.5 = 247.5 rounds to even).
TEST_F(CommandLineTest, APictureFileGivesWhatEmbeddingTheSameFileGives) {
  struct Run {
    const char* Name;
    const char* Program;
    std::vector<std::string> Arguments;
  };
  const Run runs[] = {
      {"the file on the command line", ProgramPath, {ColourPicture}},
      {"the same file embedded", VENDRASIL_COLOUR_PROGRAM, {}},
  };
  std::vector<ShownPicture> shown;
  for (const Run& run : runs) {
    SCOPED_TRACE(run.Name);
    StartServer();
    StartWithArguments(run.Program, run.Arguments);
    ShownPicture picture;
    ReadClientSize(probe_, window_, &picture.Width, &picture.Height);
    picture.Caption = ReadUtf8Caption(probe_, window_);
    const Screenshot shot = ShotWhen([](const Screenshot& s) {
      return std::any_of(s.Pixels.begin(), s.Pixels.end(), [](uint32_t p) { return !IsGrey(p); });
    });
    picture.Colour =
        std::any_of(shot.Pixels.begin(), shot.Pixels.end(), [](uint32_t p) { return !IsGrey(p); });
    EXPECT_EQ(picture.Width, 462);
    EXPECT_EQ(picture.Height, 248);
    EXPECT_EQ(picture.Caption.rfind("Vendrasil v1 / #Particles: 13,068", 0), 0u) << picture.Caption;
    EXPECT_TRUE(picture.Colour) << "a colour picture gives coloured particles";
    shown.push_back(picture);
    SendCloseRequest(probe_, window_);
    EXPECT_EQ(ExitStatusWithin(), 0);
    EXPECT_EQ(program_.Stderr, "");
  }
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0].Width, shown[1].Width);
  EXPECT_EQ(shown[0].Height, shown[1].Height);
  EXPECT_EQ(shown[0].Caption.substr(0, 33), shown[1].Caption.substr(0, 33));
}

// One 40 x 30 picture in every format the program reads: each gives the JPEG's window and
// particle count, in colour.
TEST_F(CommandLineTest, EachFormatGivesTheWindowAndParticlesOfTheSameJpeg) {
  const char* files[] = {"colour-40x30.jpg",  "colour-40x30.png", "colour-40x30.gif",
                         "colour-40x30.bmp",  "colour-40x30.tif", "colour-40x30.webp",
                         "colour-40x30.heic", "colour-40x30.avif"};
  std::vector<ShownPicture> shown;
  for (const char* file : files) {
    SCOPED_TRACE(file);
    StartServer();
    StartWithArguments(ProgramPath, {Pictures + "/" + file});
    ShownPicture picture;
    ReadClientSize(probe_, window_, &picture.Width, &picture.Height);
    picture.Caption = ReadUtf8Caption(probe_, window_);
    const Screenshot shot = ShotWhen([](const Screenshot& s) {
      return std::any_of(s.Pixels.begin(), s.Pixels.end(), [](uint32_t p) { return !IsGrey(p); });
    });
    picture.Colour =
        std::any_of(shot.Pixels.begin(), shot.Pixels.end(), [](uint32_t p) { return !IsGrey(p); });
    EXPECT_TRUE(picture.Colour);
    shown.push_back(picture);
    SendCloseRequest(probe_, window_);
    EXPECT_EQ(ExitStatusWithin(), 0);
    EXPECT_EQ(program_.Stderr, "");
  }
  ASSERT_EQ(shown.size(), std::size(files));
  // 20 x 15 particles.
  EXPECT_EQ(shown[0].Caption.rfind("Vendrasil v1 / #Particles: 300", 0), 0u) << shown[0].Caption;
  for (size_t i = 1; i < shown.size(); ++i) {
    SCOPED_TRACE(files[i]);
    EXPECT_EQ(shown[i].Width, shown[0].Width);
    EXPECT_EQ(shown[i].Height, shown[0].Height);
    EXPECT_EQ(shown[i].Caption.substr(0, 30), shown[0].Caption.substr(0, 30));
  }
}

// A PNG whose left half is transparent and right half red: the transparent particles have the
// background's dark grey, never the black of a colour with no alpha.
TEST_F(CommandLineTest, TransparentPartsOfAPictureShowTheBackground) {
  StartServer();
  StartWithArguments(ProgramPath, {Pictures + "/half-transparent-40x30.png"});
  auto isRed = [](uint32_t p) { return (p & 0xFFFFFF) == 0xDC1E1E; };
  const Screenshot shot = ShotWhen(
      [&](const Screenshot& s) { return std::any_of(s.Pixels.begin(), s.Pixels.end(), isRed); });
  SaveArtifact(shot, "half_transparent_picture");
  ASSERT_TRUE(std::any_of(shot.Pixels.begin(), shot.Pixels.end(), isRed));
  for (const uint32_t pixel : shot.Pixels) {
    ASSERT_TRUE(isRed(pixel) || (pixel & 0xFFFFFF) == 0x404040) << std::hex << pixel;
  }
  SendCloseRequest(probe_, window_);
  EXPECT_EQ(ExitStatusWithin(), 0);
}

// A picture file that cannot be shown: one line naming it and why, status 1, no window.
enum class Make {
  Nothing,
  Folder,
  Fifo,
  Unreadable,
  Empty,
  Text,
  Truncated,
  AtLimit,
  TooLarge,
  OnePixel,
  // A hostile picture of tests/e2e/pictures, named by the case's File.
  Hostile,
  GifFrameBomb,
  EndlessRunLengthRows
};

struct BadFileCase {
  const char* Name;
  Make Kind;
  const char* Reason;
  const char* File = nullptr;
};

const BadFileCase BadFileCases[] = {
    {"missing", Make::Nothing, "cannot open it: No such file or directory"},
    {"a folder", Make::Folder, "it is a directory"},
    {"a FIFO, which is never opened", Make::Fifo, "it is not a regular file"},
    // Mode bits do not stop root, which CI runs as; reading the program's own memory from
    // address 0 fails for everyone.
    {"unreadable", Make::Unreadable, "cannot read it: Input/output error"},
    {"empty", Make::Empty, "the file is empty"},
    // The same line for any file in no format the program reads, whatever its name.
    {"text", Make::Text,
     "it is not a picture this program reads (JPEG, PNG, GIF, BMP, TIFF, WebP, HEIC, AVIF)\n"},
    {"a JPEG file cut short", Make::Truncated,
     "it does not decode as a picture: the JPEG data is damaged"},
    {"larger than 64 MiB", Make::TooLarge, "the file is larger than 64 MiB"},
    // The limit itself is read whole and left to the decoder, which refuses the hole.
    {"exactly 64 MiB", Make::AtLimit, "it does not decode as a picture"},
    {"1 x 1 pixels: no half-size copy", Make::OnePixel, "it is too small"},
    // The HEVC decoder prints a line of its own for it ("SPS error: CB alignment").
    {"a HEIC whose coded size does not fit its blocks", Make::Hostile,
     "it does not decode as a picture: the HEIC data is damaged", "misaligned-sps.heic"},
    // Each spins its decoder past the CPU time a decoding may take unless the claim is
    // bounded first.
    {"a GIF frame larger than its screen", Make::GifFrameBomb,
     "it does not decode as a picture: the GIF data is damaged"},
    {"a run-length BMP whose rows never end", Make::EndlessRunLengthRows,
     "it does not decode as a picture: the BMP data is damaged"},
};

TEST_F(CommandLineTest, EachBadPictureFileEndsBeforeAnyWindowWithOneLine) {
  StartServer();
  const std::vector<char> colour = FileBytes(ColourPicture);
  ASSERT_GT(colour.size(), 1000u);
  int index = 0;
  for (const BadFileCase& c : BadFileCases) {
    SCOPED_TRACE(c.Name);
    std::string path = files_.Path() + "/picture-" + std::to_string(index++) + ".jpg";
    switch (c.Kind) {
      case Make::Nothing: break;
      case Make::Folder: std::filesystem::create_directory(path); break;
      case Make::Fifo: ASSERT_EQ(mkfifo(path.c_str(), 0600), 0); break;
      case Make::Unreadable: path = "/proc/self/mem"; break;
      case Make::Empty: WriteFile(path, {}); break;
      case Make::Text: WriteFile(path, {'h', 'e', 'l', 'l', 'o', '\n'}); break;
      case Make::Truncated: WriteFile(path, {colour.begin(), colour.begin() + 1000}); break;
      case Make::OnePixel: WriteFile(path, FileBytes(Pictures + "/grey-1x1.jpg")); break;
      case Make::Hostile: path = Pictures + "/" + c.File; break;
      case Make::GifFrameBomb: WriteFile(path, GifFrameBomb()); break;
      case Make::EndlessRunLengthRows: WriteFile(path, EndlessRunLengthRows()); break;
      case Make::AtLimit:
      case Make::TooLarge:
        // A JPEG file's first bytes, then a hole up to the size: no disk space taken.
        WriteFile(path, {colour.begin(), colour.begin() + 1000});
        std::filesystem::resize_file(path, (uintmax_t{64} << 20) + (c.Kind == Make::TooLarge));
        break;
    }
    bool windowCreated = true;
    EXPECT_EQ(RunToEnd({path}, &windowCreated), 1);
    EXPECT_FALSE(windowCreated);
    EXPECT_EQ(program_.Stderr.rfind("vendrasil: " + path + ": " + c.Reason, 0), 0u)
        << program_.Stderr;
    EXPECT_EQ(std::count(program_.Stderr.begin(), program_.Stderr.end(), '\n'), 1)
        << program_.Stderr;
  }
}

TEST_F(CommandLineTest, HelpAndVersionPrintToStdoutAndExitZeroWithoutADisplay) {
  struct InfoCase {
    const char* Option;
    const char* Begins;
    std::vector<const char*> Holds;
  };
  const InfoCase cases[] = {
      {"--help",
       "Usage: vendrasil [OPTION]... [PICTURE]\n",
       {"--help", "--version", "--actual-size", "--scale=N", "EXIF orientation", "mouse",
        "left mouse button", "Esc"}},
      {"-h", "Usage: vendrasil [OPTION]... [PICTURE]\n", {}},
      {"--version", "vendrasil " VENDRASIL_VERSION "\n", {}},
      {"-V", "vendrasil " VENDRASIL_VERSION "\n", {}},
  };
  for (const InfoCase& c : cases) {
    SCOPED_TRACE(c.Option);
    int status = -1;
    const std::string out = StdoutOf({c.Option}, &status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(out.rfind(c.Begins, 0), 0u) << out;
    for (const char* text : c.Holds) EXPECT_NE(out.find(text), std::string::npos) << text;
  }
  int status = -1;
  EXPECT_EQ(StdoutOf({"--version"}, &status), "vendrasil " VENDRASIL_VERSION "\n");
}

TEST_F(CommandLineTest, AWrongCommandLineGivesTheUsageLineAndStatusTwo) {
  StartServer();
  const std::vector<std::vector<std::string>> wrong = {{"--bogus"},
                                                       {"-x", ColourPicture},
                                                       {ColourPicture, ColourPicture},
                                                       {"--scale=0"},
                                                       {"--scale=1.5", ColourPicture}};
  for (const std::vector<std::string>& arguments : wrong) {
    SCOPED_TRACE(arguments[0]);
    bool windowCreated = true;
    EXPECT_EQ(RunToEnd(arguments, &windowCreated), 2);
    EXPECT_FALSE(windowCreated);
    EXPECT_NE(program_.Stderr.find("\nUsage: vendrasil [OPTION]... [PICTURE]\n"), std::string::npos)
        << program_.Stderr;
  }
}

}  // namespace
