// A folder of the test's own under the system's temporary folder, made fresh and removed with
// what it holds when the owner goes, also after a failed assertion.
#pragma once

#include <string>

class TemporaryFolder {
 public:
  // Makes the folder, named `prefix` and six random characters; Path() is empty when it cannot.
  explicit TemporaryFolder(const std::string& prefix);
  ~TemporaryFolder();
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;

  // The folder, or empty when it could not be made.
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};
