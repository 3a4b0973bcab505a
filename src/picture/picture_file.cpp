#include "picture/picture_file.h"

#include "picture/regular_file.h"

namespace {

constexpr size_t ReadChunkBytes = size_t{1} << 16;

// Reads to the end, but never more than one byte past the limit, whatever size the file
// claims or grows to while it is read.
std::string ReadBounded(RegularFile* file, std::vector<uint8_t>* bytes) {
  bytes->clear();
  for (;;) {
    const size_t had = bytes->size();
    bytes->resize(had + ReadChunkBytes);
    std::string why;
    const long done = ReadRegularFile(file, bytes->data() + had, ReadChunkBytes, &why);
    bytes->resize(had + (done > 0 ? static_cast<size_t>(done) : 0));
    if (done < 0) return "cannot read it: " + why;
    if (bytes->size() > MostPictureFileBytes) {
      return "the file is larger than " + std::to_string(MostPictureFileBytes >> 20) + " MiB";
    }
    if (done == 0) return "";
  }
}

}  // namespace

std::string ReadPictureFile(const std::string& path, std::vector<uint8_t>* bytes) {
  bytes->clear();
  RegularFile* file = nullptr;
  if (std::string problem = OpenRegularFile(path, &file); !problem.empty()) return problem;
  std::string problem = ReadBounded(file, bytes);
  CloseRegularFile(file);
  if (!problem.empty()) {
    bytes->clear();
    return problem;
  }
  if (bytes->empty()) return "the file is empty";
  return "";
}
