#include "app/driver.h"

#include <cstdint>
#include <cstdio>
#include <string>

#include "app/screen_size.h"
#include "picture/imaging.h"
#include "picture/picture_decoder.h"
#include "picture/picture_text.h"
#include "picture/working_picture.h"
#include "present/pixel_surface.h"
#include "scene/particle_field.h"
#include "window/caption.h"
#include "window/frame_rate.h"
#include "window/graphics_window.h"

namespace {

// Particle counts are formed in single precision, which is exact up to 2^24.
constexpr uint32_t kMostParticles = 16777216;
constexpr char kEscape[] = "\x1b";

// The program-wide values, in the order start-up sets them.
struct Program {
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
    return "the embedded picture is too small: its half-size copy has no pixel";
  }
  if (program.ParticleCount > kMostParticles) {
    return "the embedded picture is too large: its half-size copy has " +
           std::to_string(program.ParticleCount) + " pixels, at most 16777216 are supported";
  }
  return "";
}

// Start-up steps 1 to 6: everything the window's size depends on. Nothing is shown yet.
std::string PreparePicture(Program& program) {
  if (!StartImaging(&program.ImagingToken)) return "the imaging service did not start";
  program.PictureText = BuildPictureText();
  program.DecodedPicture = DecodePictureText(program.PictureText);
  if (program.DecodedPicture == nullptr) return "the embedded picture does not decode";
  program.WorkingPicture = MakeWorkingPicture(program.DecodedPicture, &program.PictureWidth,
                                              &program.PictureHeight, &program.ParticleCount);
  if (std::string problem = WorkingPictureProblem(program); !problem.empty()) return problem;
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
    StepParticles(program.Field, program.RepelRadius, pointerX, pointerY, program.Surface);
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

int RunProgram() {
  Program program;
  if (std::string problem = PreparePicture(program); !problem.empty()) {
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
