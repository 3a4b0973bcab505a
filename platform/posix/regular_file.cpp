// The picture file over POSIX descriptors.
#include "picture/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

struct RegularFile {
  int Fd = -1;
};

// On success, returns an empty string and sets *file to a new RegularFile that CloseRegularFile
// must free; on failure, returns the reason and leaves *file untouched.
std::string OpenRegularFile(const std::string& path, RegularFile** file) {
  // O_NONBLOCK: opening a FIFO without a writer returns at once instead of waiting for one.
  int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return std::string("cannot open it: ") + std::strerror(errno);
  struct stat status {};
  std::string problem;
  // Asking the open descriptor, not the path again, ties the type check to the very file that
  // later reads use.
  if (fstat(fd, &status) != 0) {
    problem = std::string("cannot open it: ") + std::strerror(errno);
  } else if (S_ISDIR(status.st_mode)) {
    problem = "it is a directory, not a picture file";
  } else if (!S_ISREG(status.st_mode)) {
    problem = "it is not a regular file";
  }
  if (!problem.empty()) {
    close(fd);
    return problem;
  }
  *file = new RegularFile{fd};
  return "";
}

int64_t RegularFileSize(RegularFile* file) {
  struct stat status {};
  return fstat(file->Fd, &status) == 0 ? static_cast<int64_t>(status.st_size) : -1;
}

// Hands back what a single read gives, which may be fewer bytes than size; for a nonzero size, 0
// means the end of the file. *why is set only along with -1.
long ReadRegularFile(RegularFile* file, uint8_t* bytes, size_t size, std::string* why) {
  for (;;) {
    ssize_t done = read(file->Fd, bytes, size);
    if (done >= 0) return static_cast<long>(done);
    if (errno == EINTR) continue;
    *why = std::strerror(errno);
    return -1;
  }
}

void CloseRegularFile(RegularFile* file) {
  close(file->Fd);
  delete file;
}
