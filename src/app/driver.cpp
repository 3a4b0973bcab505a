#include "app/driver.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "app/picture_fit.h"
#include "app/screen_size.h"
#include "platform_clock.h"
#include "knobs.h"
#include "picture/confined_work.h"
#include "picture/imaging.h"
#include "picture/jpeg_orientation.h"
#include "picture/picture_decoder.h"
#include "picture/picture_file.h"
#include "picture/picture_text.h"
#include "picture/upright_picture.h"
#include "picture/working_picture.h"
#include "platform_failure.h"
#include "present/pixel_surface.h"
#include "scene/particle_field.h"
#include "scene/particle_seeding.h"
#include "scene/timed_step.h"
#include "window/caption.h"
#include "window/frame_rate.h"
#include "window/graphics_window.h"

namespace {

constexpr char EscapeKeyText[] = "\x1b";

// The program-wide values, in the order start-up sets them.
struct Program {
  // How the messages name the picture: the file's path, or the embedded picture.
  std::string PictureName = "the embedded picture";
  ULONG_PTR ImagingToken = 0;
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

// Why start-up stopped, for the one line "vendrasil: <what failed>: <why>"; empty while it goes
// on. The why is what the platform recorded, when it did.
struct Failure {
  std::string What;
  std::string Why;
  bool Happened() const { return !What.empty(); }
};

Failure Failed(std::string what, std::string why) { return {std::move(what), std::move(why)}; }

Failure WorkingPictureProblem(const Program& program) {
  if (program.WorkingPicture == nullptr || program.ParticleCount == 0 ||
      program.PictureWidth < 1.0f || program.PictureHeight < 1.0f) {
    return Failed(program.PictureName + ": it is too small", "its half-size copy has no pixel");
  }
  if (program.ParticleCount > MostParticles) {
    return Failed(program.PictureName + ": it is too large",
                  "its half-size copy has " + std::to_string(program.ParticleCount) +
                      " pixels, at most " + std::to_string(MostParticles) + " are supported");
  }
  return {};
}

// What the steps from the picture's bytes to its working picture are told beforehand: the room
// its window may have (0 x 0 when unknown or not asked), whether it is shown at its actual
// size, and the block a picture file was read into, which its stream reads in place (null for
// the embedded picture, whose bytes get a block of their own).
struct PictureOrder {
  PictureSides Room;
  bool ActualSize = false;
  HGLOBAL FileBlock = nullptr;
};

// The orientation the imaging service reports, else the one the file states (Windows' imaging
// library under Wine reports none for a JPEG file), else 1.
uint16_t ShownOrientation(GpBitmap* decodedPicture, uint16_t fileOrientation) {
  const uint16_t reported = ReportedOrientation(decodedPicture);
  if (reported != 0) return reported;
  return fileOrientation != 0 ? fileOrientation : 1;
}

// The picture's sides as it is shown, upright.
PictureSides UprightSides(GpBitmap* decodedPicture, uint16_t orientation) {
  float width = 0.0f;
  float height = 0.0f;
  GdipGetImageDimension(decodedPicture, &width, &height);
  if (TurnsSideways(orientation)) std::swap(width, height);
  return {static_cast<uint32_t>(width), static_cast<uint32_t>(height)};
}

// The client area the window may have on the monitor it opens on; 0 x 0 when unknown.
PictureSides WorkAreaRoom() {
  int32_t width = 0;
  int32_t height = 0;
  if (!QueryWorkArea(&width, &height) || width < 0 || height < 0) return {};
  return {static_cast<uint32_t>(width), static_cast<uint32_t>(height)};
}

// Between start-up steps 3 and 4: a picture that is turned, or whose window would not fit the
// screen, is first drawn upright at the size it is shown at, and the working picture is made
// from that. Any other picture is returned as it is. Null with *status saying why.
GpBitmap* ShownPictureOf(GpBitmap* decodedPicture, uint16_t fileOrientation,
                         const PictureOrder& order, GpStatus* status) {
  const uint16_t orientation = ShownOrientation(decodedPicture, fileOrientation);
  const PictureSides upright = UprightSides(decodedPicture, orientation);
  const PictureSides shown = FitPicture(upright, order.Room, order.ActualSize);
  if (orientation == 1 && shown.Width == upright.Width && shown.Height == upright.Height) {
    return decodedPicture;
  }
  return MakeUprightPicture(decodedPicture, orientation, static_cast<INT>(shown.Width),
                            static_cast<INT>(shown.Height), status);
}

// Start-up step 4: the working picture of the shown one; null with *status saying why, or with
// Ok for a picture too small to have one. The service may decode the pixels only when they
// are first drawn, so a damaged file can be refused here.
GpBitmap* HalvedPicture(GpBitmap* shownPicture, GpStatus* status) {
  float width = 0.0f;
  float height = 0.0f;
  uint32_t count = 0;
  GpStatus drawn = Ok;
  GpBitmap* working = MakeWorkingPicture(shownPicture, &width, &height, &count, &drawn);
  *status = drawn;
  if (working != nullptr && drawn == Ok) return working;
  GdipDisposeImage(working);
  // Without a working picture only one too large to hold at its half size has a reason.
  if (working == nullptr && drawn != OutOfMemory && drawn != ValueOverflow) *status = Ok;
  return nullptr;
}

// Start-up steps 3 and 4 on the picture file's bytes, as a picture work: decoded, shown and
// halved. What the steps make on the way is disposed of.
GpBitmap* WorkingPictureOfFile(const BYTE* file, size_t size, void* context, GpStatus* status) {
  const auto& order = *static_cast<const PictureOrder*>(context);
  GpBitmap* decodedPicture = order.FileBlock != nullptr
                                 ? DecodePictureBlock(order.FileBlock, status)
                                 : DecodePictureBytes(file, size, status);
  if (decodedPicture == nullptr) return nullptr;
  GpBitmap* shownPicture =
      ShownPictureOf(decodedPicture, ReadJpegOrientation(file, size), order, status);
  GpBitmap* workingPicture =
      shownPicture != nullptr ? HalvedPicture(shownPicture, status) : nullptr;
  if (shownPicture != decodedPicture) GdipDisposeImage(shownPicture);
  GdipDisposeImage(decodedPicture);
  return workingPicture;
}

// A picture the imaging service would not hold, or whose data does not decode; the service may
// find either only when it first needs the pixels.
Failure DecodingProblem(const Program& program, GpStatus status) {
  if (status == OutOfMemory || status == ValueOverflow) {
    return Failed(program.PictureName + ": it is too large to hold", LastPlatformFailure());
  }
  // A file in no format the platform reads gets the list of those it does, in place of the
  // platform's reason; so does any other failure the platform gives no reason for (Windows'
  // imaging library may report an unknown format as a plain failure).
  if (status == UnknownImageFormat) {
    return Failed(program.PictureName,
                  "it is not a picture this program reads (" + PictureFormatsRead() + ")");
  }
  std::string why = LastPlatformFailure();
  if (why.empty()) why = "this program reads " + PictureFormatsRead();
  return Failed(program.PictureName + ": it does not decode as a picture", why);
}

// Start-up steps 2 to 4: the picture file's bytes, spelled by the embedded text or read from
// the file named in its place, become the working picture. A file's decoders run in a work the
// platform confines; the embedded picture is the program's own. Nothing of a file is kept once
// its working picture is made.
Failure MakeWorkingPictureOf(Program& program, const std::string& picturePath, bool actualSize) {
  PictureOrder order{actualSize ? PictureSides{} : WorkAreaRoom(), actualSize};
  GpStatus status = Ok;
  if (picturePath.empty()) {
    const std::vector<BYTE> file = PictureBytesOfText(BuildPictureText());
    program.WorkingPicture = WorkingPictureOfFile(file.data(), file.size(), &order, &status);
  } else {
    if (std::string problem = ReadPictureFile(picturePath, &order.FileBlock); !problem.empty()) {
      return Failed(program.PictureName, problem);
    }
    const auto* file = static_cast<const BYTE*>(GlobalLock(order.FileBlock));
    program.WorkingPicture = RunPictureWorkConfined(file, GlobalSize(order.FileBlock),
                                                    WorkingPictureOfFile, &order, &status);
    GlobalUnlock(order.FileBlock);
    GlobalFree(order.FileBlock);
  }
  if (program.WorkingPicture == nullptr && status != Ok) return DecodingProblem(program, status);
  MeasureWorkingPicture(program.WorkingPicture, &program.PictureWidth, &program.PictureHeight,
                        &program.ParticleCount);
  return WorkingPictureProblem(program);
}

// Start-up steps 1 to 6: everything the window's size depends on. Nothing is shown yet.
Failure PreparePicture(Program& program, const std::string& picturePath, bool actualSize) {
  if (!StartImaging(&program.ImagingToken)) {
    return Failed("the imaging service did not start", LastPlatformFailure());
  }
  if (!picturePath.empty()) program.PictureName = PrintableText(picturePath);
  if (Failure failure = MakeWorkingPictureOf(program, picturePath, actualSize);
      failure.Happened()) {
    return failure;
  }
  program.Field = MakeParticleField(program.ParticleCount);
  const PictureSides screen = ClientAreaFor(program.PictureWidth, program.PictureHeight);
  program.ScreenWidth = screen.Width;
  program.ScreenHeight = screen.Height;
  return {};
}

// Start-up steps 7 to 12: the window, its caption and surface, the particles, the clock. A
// display the surface cannot draw into is refused by OpenGraphicsWindow, before any window is
// shown.
Failure PrepareWindow(Program& program) {
  SelectDriver("GDI");
  OpenGraphicsWindow(static_cast<int32_t>(program.ScreenWidth),
                     static_cast<int32_t>(program.ScreenHeight), 24, 1, 0, 0);
  if (std::string why = GraphicsWindowFailure(); !why.empty()) {
    return Failed("cannot open the window", why);
  }
  program.BaseCaption = ComposeBaseCaption(program.ParticleCount);
  program.Window = GetNativeWindowHandle();
  program.Surface = CreatePixelSurface(program.Window, program.ScreenWidth, program.ScreenHeight);
  if (program.Surface.Bits == nullptr) {
    return Failed("cannot create the pixel surface on the window", LastPlatformFailure());
  }
  program.BaseRadius = ComputeBaseRadius(program.PictureWidth, program.PictureHeight);
  program.RepelRadius = program.BaseRadius;
  SeedParticles(program.Field, program.WorkingPicture, program.PictureWidth, program.PictureHeight,
                program.ScreenWidth, program.ScreenHeight);
  StartFrameRate(&program.Rate);
  return {};
}

// What one frame hands the next: the event record, the clock and the step's path, each set
// once before the first frame, and whether the window could be seen in the last one.
struct FrameLoop {
  WindowEvent Event{};
  InlineClock Clock;
  StepPath Path;
  bool Shown = true;
};

FrameLoop StartFrames() {
  return FrameLoop{WindowEvent{}, MakeInlineClock(), ChosenStepPath(), true};
}

// A window that cannot be seen is not presented to, and its frames are paced down. Once it
// shows again the frame-rate count starts afresh, so that the caption's next rate counts
// shown frames alone.
void PresentIfShown(Program& program, FrameLoop& loop) {
  const bool shown = GraphicsWindowShown();
  if (shown && !loop.Shown) StartFrameRate(&program.Rate);
  loop.Shown = shown;
  if (shown) PresentPixelSurface(program.Surface);
}

// One frame, in its fixed order; false once the program is to end: at the close request (taken
// right after the caption step) or at Esc (after the pause).
bool RunFrame(Program& program, FrameLoop& loop) {
  ClearPixelSurface(program.Surface);
  int32_t pointerX = 0;
  int32_t pointerY = 0;
  int32_t wheel = 0;
  int32_t buttons = 0;
  int32_t clip = 0;
  QueryMouse(&pointerX, &pointerY, &wheel, &buttons, &clip);
  UpdateRepelRadius(&program.RepelRadius, program.BaseRadius, buttons);
  StepParticlesWithClock(
      loop.Path, program.Field, program.RepelRadius, pointerX, pointerY,
      PixelView{program.Surface.Bits, program.Surface.Width, program.Surface.Height}, loop.Clock);
  PresentIfShown(program, loop);
  CountFrame(&program.Rate, program.BaseCaption);
  if (PollWindowEvent(&loop.Event) != 0 && loop.Event.Type == EventWindowClose) return false;
  PauseMs(loop.Shown ? FramePauseMs : HiddenFramePauseMs);
  return ReadKey() != EscapeKeyText;
}

// Frames until one says the program is to end.
void RunFrames(Program& program) {
  FrameLoop loop = StartFrames();
  while (RunFrame(program, loop)) {
  }
}

// Shut-down steps 1 to 3; what start-up did not reach is skipped.
void ReleaseProgram(Program& program) {
  if (program.Surface.Bits != nullptr) ReleasePixelSurface(program.Surface, program.Window);
  GdipDisposeImage(program.WorkingPicture);
  StopImaging(program.ImagingToken);
}

// The one way out of a failed start-up: one line, what was made released, the window closed.
[[noreturn]] void EndStartUp(Program& program, const Failure& failure) {
  std::string line = "vendrasil: " + failure.What;
  if (!failure.Why.empty()) line += ": " + failure.Why;
  ShowFailureLine(line);
  ReleaseProgram(program);
  EndProgram(1);
}

}  // namespace

void RunProgram(const std::string& picturePath, bool actualSize) {
  Program program;
  if (Failure failure = PreparePicture(program, picturePath, actualSize); failure.Happened()) {
    EndStartUp(program, failure);
  }
  if (Failure failure = PrepareWindow(program); failure.Happened()) EndStartUp(program, failure);
  RunFrames(program);
  ReleaseProgram(program);
  EndProgram(0);
}
