#include "app/driver.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "app/screen_size.h"
#include "picture/imaging.h"
#include "picture/picture_decoder.h"
#include "picture/picture_file.h"
#include "picture/picture_text.h"
#include "picture/working_picture.h"
#include "present/pixel_surface.h"
#include "scene/particle_field.h"
#include "scene/particle_seeding.h"
#include "window/caption.h"
#include "window/frame_rate.h"
#include "window/graphics_window.h"

namespace {

// Particle counts are formed in single precision, which is exact up to 2^24.
constexpr uint32_t kMostParticles = 16777216;
constexpr char kEscape[] = "\x1b";

// The program-wide values, in the order start-up sets them.
struct Program {
  // How the messages name the picture: the file's path, or the embedded picture.
  std::string PictureName = "the embedded picture";
  ULONG_PTR ImagingToken = 0;
  std::string PictureText;
  GpBitmap* DecodedPicture = nullptr;
  GpBitmap* WorkingPicture = nullptr;
  float PictureWidth = 0.0f;
  float PictureHeight = 0.0f;
  uint32_t ParticleCount = 0;
  ParticleField Field;
  uint32_t ScreenWidth = 0;
  uint32_t ScreenHeight = 0;
  std::string BaseCaption;
  HWND Window = nullptr;
  PixelSurface Surface;
  int32_t BaseRadius = 0;
  int32_t RepelRadius = 0;
  FrameRate Rate{};
};

int Fail(const std::string& reason) {
  std::fprintf(stderr, "vendrasil: %s\n", reason.c_str());
  return 1;
}

std::string WorkingPictureProblem(const Program& program) {
  if (program.WorkingPicture == nullptr || program.ParticleCount == 0 ||
      program.PictureWidth < 1.0f || program.PictureHeight < 1.0f) {
    return "it is too small: its half-size copy has no pixel";
  }
  if (program.ParticleCount > kMostParticles) {
    return "it is too large: its half-size copy has " + std::to_string(program.ParticleCount) +
           " pixels, at most 16777216 are supported";
  }
  return "";
}

// Start-up steps 2 and 3: the picture file's bytes, spelled by the embedded text or read from
// the file named in its place, go through the same memory block, stream and decoder.
std::string DecodePicture(Program& program, const std::string& picturePath) {
  GpStatus status = Ok;
  if (picturePath.empty()) {
    program.PictureText = BuildPictureText();
    program.DecodedPicture = DecodePictureText(program.PictureText, &status);
  } else {
    std::vector<BYTE> pictureFile;
    if (std::string problem = ReadPictureFile(picturePath, &pictureFile); !problem.empty()) {
      return problem;
    }
    program.DecodedPicture = DecodePictureBytes(pictureFile.data(), pictureFile.size(), &status);
  }
  if (program.DecodedPicture != nullptr) return "";
  if (status == OutOfMemory || status == ValueOverflow) return "it is too large to hold";
  return "it does not decode as a JPEG picture";
}

// Start-up steps 1 to 6: everything the window's size depends on. Nothing is shown yet.
std::string PreparePicture(Program& program, const std::string& picturePath) {
  if (!StartImaging(&program.ImagingToken)) return "the imaging service did not start";
  if (!picturePath.empty()) program.PictureName = PrintablePath(picturePath);
  if (std::string problem = DecodePicture(program, picturePath); !problem.empty()) {
    return program.PictureName + ": " + problem;
  }
  program.WorkingPicture = MakeWorkingPicture(program.DecodedPicture, &program.PictureWidth,
                                              &program.PictureHeight, &program.ParticleCount);
  if (std::string problem = WorkingPictureProblem(program); !problem.empty()) {
    return program.PictureName + ": " + problem;
  }
  program.Field = MakeParticleField(program.ParticleCount);
  program.ScreenWidth = ComputeScreenWidth(program.PictureWidth);
  program.ScreenHeight = ComputeScreenHeight(program.PictureHeight);
  return "";
}

// Start-up steps 7 to 12: the window, its caption and surface, the particles, the clock.
std::string PrepareWindow(Program& program) {
  SelectDriver("GDI");
  OpenGraphicsWindow(static_cast<int32_t>(program.ScreenWidth),
                     static_cast<int32_t>(program.ScreenHeight), 24, 1, 0, 0);
  if (std::string failure = GraphicsWindowFailure(); !failure.empty()) return failure;
  program.BaseCaption = ComposeBaseCaption(program.ParticleCount);
  program.Window = GetNativeWindowHandle();
  program.Surface = CreatePixelSurface(program.Window, program.ScreenWidth, program.ScreenHeight);
  if (program.Surface.Bits == nullptr) return "cannot create the pixel surface on the window";
  program.BaseRadius = ComputeBaseRadius(program.PictureWidth, program.PictureHeight);
  program.RepelRadius = program.BaseRadius;
  SeedParticles(program.Field, program.WorkingPicture, program.PictureWidth,
                program.PictureHeight, program.ScreenWidth, program.ScreenHeight);
  StartFrameRate(&program.Rate);
  return "";
}

// Frames until the close request (taken right after the caption step) or Esc (after the pause).
void RunFrames(Program& program) {
  WindowEvent event{};
  for (;;) {
    ClearPixelSurface(program.Surface);
    int32_t pointerX = 0;
    int32_t pointerY = 0;
    int32_t wheel = 0;
    int32_t buttons = 0;
    int32_t clip = 0;
    QueryMouse(&pointerX, &pointerY, &wheel, &buttons, &clip);
    UpdateRepelRadius(&program.RepelRadius, program.BaseRadius, buttons);
    StepParticles(program.Field, program.RepelRadius, pointerX, pointerY,
                  PixelView{program.Surface.Bits, program.Surface.Width, program.Surface.Height},
                  SecondsNow);
    PresentPixelSurface(program.Surface);
    CountFrame(&program.Rate, program.BaseCaption);
    if (PollWindowEvent(&event) != 0 && event.Type == EventWindowClose) return;
    PauseMs(5);
    if (ReadKey() == kEscape) return;
  }
}

// Shut-down steps 1 to 3; what start-up did not reach is skipped.
void ReleaseProgram(Program& program) {
  if (program.Surface.Bits != nullptr) ReleasePixelSurface(program.Surface, program.Window);
  ReleasePictures(program.DecodedPicture, program.WorkingPicture);
  StopImaging(program.ImagingToken);
}

}  // namespace

int RunProgram(const std::string& picturePath) {
  Program program;
  if (std::string problem = PreparePicture(program, picturePath); !problem.empty()) {
    ReleaseProgram(program);
    return Fail(problem);
  }
  if (std::string problem = PrepareWindow(program); !problem.empty()) {
    ReleaseProgram(program);
    Fail(problem);
    EndProgram(1);
  }
  RunFrames(program);
  ReleaseProgram(program);
  EndProgram(0);
}
