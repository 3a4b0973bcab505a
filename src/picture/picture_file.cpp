#include "picture/picture_file.h"

#include <algorithm>
#include <cstdint>

#include "picture/regular_file.h"

namespace {

constexpr size_t ReadChunkBytes = size_t{1} << 20;

// Reads exactly `size` bytes: a file that ends sooner was cut short while it was read. Bytes
// that it grew by since its size was taken are not read.
std::string ReadExactly(RegularFile* file, uint8_t* bytes, size_t size) {
  for (size_t had = 0; had < size;) {
    std::string why;
    const long done =
        ReadRegularFile(file, bytes + had, std::min(size - had, ReadChunkBytes), &why);
    if (done < 0) return "cannot read it: " + why;
    if (done == 0) return "cannot read it: it was cut short while it was read";
    had += static_cast<size_t>(done);
  }
  return "";
}

// The file's bytes into a new block of its size; null with why not.
std::string ReadIntoBlock(RegularFile* file, HGLOBAL* block) {
  const int64_t size = RegularFileSize(file);
  if (size < 0) return "cannot read it: its size is unknown";
  if (size == 0) {
    // A file of the kernel's may say 0 and still fail to be read: its reason is the truer one.
    uint8_t probe = 0;
    std::string why;
    if (ReadRegularFile(file, &probe, 1, &why) < 0) return "cannot read it: " + why;
    return "the file is empty";
  }
  if (static_cast<uint64_t>(size) > MostPictureFileBytes) {
    return "the file is larger than " + std::to_string(MostPictureFileBytes >> 20) + " MiB";
  }
  *block = GlobalAlloc(GMEM_MOVEABLE, static_cast<SIZE_T>(size));
  auto* bytes = static_cast<uint8_t*>(GlobalLock(*block));
  std::string problem = bytes != nullptr ? ReadExactly(file, bytes, static_cast<size_t>(size))
                                         : "cannot read it: there is no memory to hold it";
  GlobalUnlock(*block);
  if (!problem.empty() && *block != nullptr) {
    GlobalFree(*block);
    *block = nullptr;
  }
  return problem;
}

}  // namespace

std::string ReadPictureFile(const std::string& path, HGLOBAL* block) {
  *block = nullptr;
  RegularFile* file = nullptr;
  if (std::string problem = OpenRegularFile(path, &file); !problem.empty()) return problem;
  std::string problem = ReadIntoBlock(file, block);
  CloseRegularFile(file);
  return problem;
}
