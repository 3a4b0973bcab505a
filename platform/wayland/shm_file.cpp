#include "shm_file.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

bool MakeShmFile(size_t bytes, ShmFile* file, std::string* failure) {
  int fd = memfd_create("vendrasil-pixels", MFD_CLOEXEC | MFD_ALLOW_SEALING);
  if (fd < 0) {
    *failure = std::string("cannot make shared memory for the window: ") + std::strerror(errno);
    return false;
  }
  // ftruncate retries nothing of itself; a signal can cut it short.
  int resized = 0;
  while ((resized = ftruncate(fd, static_cast<off_t>(bytes))) < 0 && errno == EINTR) {
  }
  void* memory =
      resized == 0 ? mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0) : MAP_FAILED;
  if (memory == MAP_FAILED) {
    *failure = std::string("cannot map ") + std::to_string(bytes) +
               " bytes of shared memory for the window: " + std::strerror(errno);
    close(fd);
    return false;
  }
  // The compositor must not see the file shrink under its mapping.
  fcntl(fd, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_SEAL);
  *file = {fd, memory, bytes};
  return true;
}

void ReleaseShmFile(ShmFile* file) {
  if (file->Memory != nullptr) munmap(file->Memory, file->Bytes);
  if (file->Fd >= 0) close(file->Fd);
  *file = {};
}
