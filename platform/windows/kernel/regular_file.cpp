// The picture file over Windows file handles.
#include "picture/regular_file.h"

#include <windows.h>

#include "system_error.h"
#include "wide_text.h"

struct RegularFile {
  HANDLE Handle = INVALID_HANDLE_VALUE;
};

namespace {

// The same words the C runtime gives for the failures a user meets most.
std::string OpenFailureText(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND: return "No such file or directory";
    case ERROR_ACCESS_DENIED: return "Permission denied";
    default: return SystemErrorText(error);
  }
}

// What the opened handle rules out; empty for a file on a disk.
std::string HandleTypeProblem(HANDLE handle) {
  if (GetFileType(handle) != FILE_TYPE_DISK) return "it is not a regular file";
  BY_HANDLE_FILE_INFORMATION information{};
  if (GetFileInformationByHandle(handle, &information) == 0) {
    return "cannot open it: " + SystemErrorText(GetLastError());
  }
  if ((information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    return "it is a directory, not a picture file";
  }
  return "";
}

}  // namespace

std::string OpenRegularFile(const std::string& path, RegularFile** file) {
  // Backup semantics let a directory open too, so that it is named as one. Opening a pipe or
  // a device does not wait; only reading it would.
  // The name is UTF-8; Windows names files in UTF-16, so that a name outside the ANSI code page
  // opens too.
  const std::wstring name = WideFromUtf8(path);
  if (name.empty()) return "cannot open it: " + OpenFailureText(ERROR_FILE_NOT_FOUND);
  HANDLE handle = CreateFileW(name.c_str(), GENERIC_READ,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return "cannot open it: " + OpenFailureText(GetLastError());
  if (std::string problem = HandleTypeProblem(handle); !problem.empty()) {
    CloseHandle(handle);
    return problem;
  }
  *file = new RegularFile{handle};
  return "";
}

int64_t RegularFileSize(RegularFile* file) {
  LARGE_INTEGER size{};
  return GetFileSizeEx(file->Handle, &size) != 0 ? static_cast<int64_t>(size.QuadPart) : -1;
}

long ReadRegularFile(RegularFile* file, uint8_t* bytes, size_t size, std::string* why) {
  DWORD done = 0;
  if (ReadFile(file->Handle, bytes, static_cast<DWORD>(size), &done, nullptr) == 0) {
    *why = SystemErrorText(GetLastError());
    return -1;
  }
  return static_cast<long>(done);
}

void CloseRegularFile(RegularFile* file) {
  CloseHandle(file->Handle);
  delete file;
}
