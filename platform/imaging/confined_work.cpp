// The picture work in a child process. The child is forked before the work starts, gets bounded
// address space and CPU time, and has its standard streams in a memory file; it hands back only
// the bitmap it made (its status, its reason, its sides and pixels) through another memory
// file. The parent waits for it, then judges it: a child killed by a limit or a signal, or one
// that wrote anything, is refused with the one line's words, never passed on.
#include "picture/confined_work.h"

#include <errno.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "decoded_pixels.h"
#include "failure_record.h"
#include "picture_formats.h"
#include "platform_failure.h"

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool Sanitized = true;
#elif defined(__has_feature)
constexpr bool Sanitized = __has_feature(address_sanitizer);
#else
constexpr bool Sanitized = false;
#endif

// The largest picture (2^26 pixels, 256 MiB), its scaled drawing and the libraries' own needs
// fit in this with room to spare; the decoders' bombs do not.
constexpr rlim_t MostChildBytes = rlim_t{1} << 30;
// CPU time, not wall time, so that a loaded machine does not trip it: a phone photo takes a
// tenth of a second; the largest picture a bitmap may hold (2^26 pixels) at its actual size
// takes three and a half seconds, five and a half when it is also turned. The sanitizers'
// builds run several times slower. A large file may take a second more for every 2 MiB: a
// 108-megapixel HEIC file of 40 MB takes twelve seconds of its four threads' time to decode
// reduced, a PNG file of 61 MB four; a bomb of a few kilobytes gets no more than the base.
constexpr rlim_t MostChildSeconds = Sanitized ? 30 : 8;
constexpr int SecondPerFileBytesShift = 21;

// What the child writes first into the result file; the reason's bytes and the pixels follow.
struct ResultHeader {
  int32_t Status = GenericError;
  int32_t Width = 0;
  int32_t Height = 0;
  uint32_t WhyBytes = 0;
};

// The two memory files, made before the fork so that both processes hold them.
struct ChildFiles {
  int Result = -1;
  int Streams = -1;
};

bool WriteAll(int fd, const void* bytes, size_t size) {
  const auto* at = static_cast<const uint8_t*>(bytes);
  while (size > 0) {
    const ssize_t done = write(fd, at, size);
    if (done < 0 && errno == EINTR) continue;
    if (done <= 0) return false;
    at += done;
    size -= static_cast<size_t>(done);
  }
  return true;
}

bool ReadAllAt(int fd, void* bytes, size_t size, off_t offset) {
  auto* at = static_cast<uint8_t*>(bytes);
  while (size > 0) {
    const ssize_t done = pread(fd, at, size, offset);
    if (done < 0 && errno == EINTR) continue;
    if (done <= 0) return false;
    at += done;
    size -= static_cast<size_t>(done);
    offset += done;
  }
  return true;
}

// The header of what the work made: its sides once its pixels are had, else why not.
ResultHeader HeaderOf(GpStatus status, ArgbBitmap* bitmap) {
  if (bitmap != nullptr) status = PicturePixels(*bitmap);
  if (bitmap != nullptr && status == Ok) return {Ok, bitmap->Width, bitmap->Height, 0};
  return {status, 0, 0, static_cast<uint32_t>(LastPlatformFailure().size())};
}

// The bitmap's status, reason and pixels into the result file; false when it takes them not.
bool WriteResult(int fd, GpStatus status, GpBitmap* made) {
  auto lock = LockImagingService();
  ArgbBitmap* bitmap = made != nullptr ? FindBitmap(made) : nullptr;
  const ResultHeader header = HeaderOf(status, bitmap);
  const std::string why = LastPlatformFailure();
  if (!WriteAll(fd, &header, sizeof header) || !WriteAll(fd, why.data(), header.WhyBytes)) {
    return false;
  }
  for (INT y = 0; y < header.Height; ++y) {
    if (!WriteAll(fd, bitmap->Row(y), static_cast<size_t>(header.Width) * 4)) return false;
  }
  return true;
}

void SetLimit(int resource, rlim_t soft, rlim_t hard) {
  const rlimit limit{soft, hard};
  setrlimit(resource, &limit);
}

// The child's limits: no core file for a crash, the CPU time (the hard limit a second later
// kills a child that catches the soft one's signal), and the address space, which the address
// sanitizer's shadow memory would already exceed.
void LimitChild(size_t fileBytes) {
  SetLimit(RLIMIT_CORE, 0, 0);
  const rlim_t seconds = MostChildSeconds + (fileBytes >> SecondPerFileBytesShift);
  SetLimit(RLIMIT_CPU, seconds, seconds + 1);
  if (!Sanitized) SetLimit(RLIMIT_AS, MostChildBytes, MostChildBytes);
}

[[noreturn]] void RunChild(const ChildFiles& files, const BYTE* file, size_t size, PictureWork work,
                           void* context) {
  // A parent that is killed takes its decoding child with it.
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  dup2(files.Streams, STDOUT_FILENO);
  dup2(files.Streams, STDERR_FILENO);
  LimitChild(size);
  GpStatus status = Ok;
  GpBitmap* made = work(file, size, context, &status);
  // _exit, not exit: the parent's handlers and buffers are the parent's.
  _exit(WriteResult(files.Result, status, made) ? 0 : 1);
}

// The bitmap the child wrote, adopted by this process's service; null with the child's status
// and reason, recorded again here. A result cut short is the file's data, as a crash is.
GpBitmap* ReadResult(int fd, const char* format, GpStatus* status) {
  ResultHeader header;
  std::string why;
  *status = RefuseBitmap(GenericError, format);
  if (!ReadAllAt(fd, &header, sizeof header, 0)) return nullptr;
  why.resize(header.WhyBytes);
  if (!ReadAllAt(fd, why.data(), why.size(), sizeof header)) return nullptr;
  *status = static_cast<GpStatus>(header.Status);
  if (header.Status != Ok || header.Width < 1 || header.Height < 1) {
    RecordPlatformFailure("", why);
    return nullptr;
  }
  std::unique_ptr<ArgbBitmap> bitmap;
  *status = MakeArgbBitmap(header.Width, header.Height, false, &bitmap);
  if (*status != Ok) return nullptr;
  const size_t bytes = static_cast<size_t>(header.Width) * header.Height * 4;
  if (!ReadAllAt(fd, bitmap->Pixels, bytes, static_cast<off_t>(sizeof header))) {
    *status = RefuseBitmap(GenericError, format);
    return nullptr;
  }
  auto lock = LockImagingService();
  GpBitmap* adopted = ImagingServiceRunning() ? AdoptBitmap(std::move(bitmap)) : nullptr;
  *status = adopted != nullptr ? Ok : OutOfMemory;
  return adopted;
}

// Bytes the child wrote to its standard streams.
off_t StreamBytes(int fd) {
  struct stat file {};
  return fstat(fd, &file) == 0 ? file.st_size : 0;
}

// What the sanitizers report in the child is shown, so that their builds still fail on it; a
// library's own lines are not.
void ShowSanitizerReport(int fd) {
  if (!Sanitized) return;
  std::string said(static_cast<size_t>(StreamBytes(fd)), '\0');
  if (!ReadAllAt(fd, said.data(), said.size(), 0)) return;
  if (said.find("Sanitizer") != std::string::npos ||
      said.find("runtime error:") != std::string::npos) {
    WriteAll(STDERR_FILENO, said.data(), said.size());
  }
}

double CpuSeconds(const rusage& usage) {
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Whether the CPU time limit ended the child: its signal, or the kill a second after it.
bool RanOutOfTime(int ended, const rusage& usage) {
  if (!WIFSIGNALED(ended)) return false;
  return WTERMSIG(ended) == SIGXCPU ||
         (WTERMSIG(ended) == SIGKILL && CpuSeconds(usage) >= static_cast<double>(MostChildSeconds));
}

// Why a child that did not end well ended: its CPU time, its memory (a library that finds no
// memory under the limit often crashes instead of saying so, so a crash near the limit counts
// as the memory's), or the file's data.
GpStatus RefuseChild(int ended, const rusage& usage, const char* format) {
  if (RanOutOfTime(ended, usage)) {
    RecordPlatformFailure("", "it takes too long to decode");
    return GenericError;
  }
  if (!Sanitized && static_cast<rlim_t>(usage.ru_maxrss) * 1024 >= MostChildBytes / 2) {
    RecordPlatformFailure("", "it needs more memory than decoding a picture may have (" +
                                  std::to_string(MostChildBytes >> 20) + " MiB)");
    return OutOfMemory;
  }
  return RefuseBitmap(GenericError, format);
}

// Waits for the child and takes what it made; null with *status saying why.
GpBitmap* TakeChild(pid_t child, const ChildFiles& files, const char* format, GpStatus* status) {
  int ended = 0;
  rusage usage{};
  while (wait4(child, &ended, 0, &usage) < 0) {
    if (errno != EINTR) {
      RecordPlatformFailure("",
                            std::string("the decoding process was lost: ") + std::strerror(errno));
      return nullptr;
    }
  }
  ShowSanitizerReport(files.Streams);
  if (!WIFEXITED(ended) || WEXITSTATUS(ended) != 0 || StreamBytes(files.Streams) != 0) {
    *status = RefuseChild(ended, usage, format);
    return nullptr;
  }
  return ReadResult(files.Result, format, status);
}

// A memory file that this process's children do not keep past an exec.
int MemoryFile(const char* name) { return memfd_create(name, MFD_CLOEXEC); }

}  // namespace

GpBitmap* RunPictureWorkConfined(const BYTE* file, size_t size, PictureWork work, void* context,
                                 GpStatus* status) {
  const PictureFormat* recognised = RecognisePictureFormat(file, size);
  const char* format = recognised != nullptr ? recognised->Name : "picture";
  *status = Win32Error;
  const ChildFiles files{MemoryFile("vendrasil-picture"), MemoryFile("vendrasil-decoder-text")};
  // Whatever stdio holds goes out once, before the child could write it again.
  std::fflush(nullptr);
  const pid_t child = files.Result >= 0 && files.Streams >= 0 ? fork() : -1;
  if (child == 0) RunChild(files, file, size, work, context);
  GpBitmap* made = nullptr;
  if (child < 0) {
    RecordPlatformFailure(
        "", std::string("cannot start a process to decode it: ") + std::strerror(errno));
  } else {
    made = TakeChild(child, files, format, status);
  }
  if (files.Result >= 0) close(files.Result);
  if (files.Streams >= 0) close(files.Streams);
  return made;
}
