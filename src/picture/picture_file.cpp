#include "picture/picture_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <system_error>

#include "window/file_open.h"

namespace {

constexpr size_t kReadChunkBytes = size_t{1} << 16;

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

// What the type of the file at `path` rules out; empty for a regular file. Checked before
// opening, so that a FIFO or a device is never opened, let alone read without end.
std::string FileTypeProblem(const std::string& path) {
  std::error_code error;
  // A char8_t name is UTF-8 on every platform; a char name would be the ANSI code page on
  // Windows.
  const std::u8string name(path.begin(), path.end());
  const std::filesystem::file_status status = std::filesystem::status(name, error);
  if (error) return "cannot open it: " + error.message();
  if (std::filesystem::is_directory(status)) return "it is a directory, not a picture file";
  if (!std::filesystem::is_regular_file(status)) return "it is not a regular file";
  return "";
}

// Reads to the end, but never more than one byte past the limit, whatever size the file
// claims or grows to while it is read.
std::string ReadBounded(std::FILE* file, std::vector<uint8_t>* bytes) {
  bytes->clear();
  for (;;) {
    const size_t had = bytes->size();
    bytes->resize(had + kReadChunkBytes);
    const size_t done = std::fread(bytes->data() + had, 1, kReadChunkBytes, file);
    bytes->resize(had + done);
    if (bytes->size() > kMostPictureFileBytes) {
      return "the file is larger than " + std::to_string(kMostPictureFileBytes >> 20) + " MiB";
    }
    if (done == kReadChunkBytes) continue;
    if (std::ferror(file) != 0) return std::string("cannot read it: ") + std::strerror(errno);
    return "";
  }
}

}  // namespace

std::string ReadPictureFile(const std::string& path, std::vector<uint8_t>* bytes) {
  bytes->clear();
  if (std::string problem = FileTypeProblem(path); !problem.empty()) return problem;
  errno = 0;
  std::unique_ptr<std::FILE, FileCloser> file(OpenFileForReading(path));
  if (file == nullptr) return std::string("cannot open it: ") + std::strerror(errno);
  if (std::string problem = ReadBounded(file.get(), bytes); !problem.empty()) {
    bytes->clear();
    return problem;
  }
  if (bytes->empty()) return "the file is empty";
  return "";
}

std::string PrintablePath(const std::string& path) {
  std::string shown;
  for (const char c : path) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) {
      char escaped[5];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
      shown += escaped;
    } else {
      shown += c;
    }
  }
  return shown;
}
