#include "picture/picture_file.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "tests/picture/imaging_fixture.h"
#include "tests/support/temporary_folder.h"

namespace {

std::vector<uint8_t> BlockBytes(HGLOBAL block) {
  const auto* bytes = static_cast<const uint8_t*>(GlobalLock(block));
  std::vector<uint8_t> copy(bytes, bytes + GlobalSize(block));
  GlobalUnlock(block);
  return copy;
}

// The file is read into one block of exactly its size, the stream's; a file past the limit is
// refused from its size alone, before any of it is read (a sparse file of 1 GiB here, which
// reading would fill with a gigabyte of zeros).
TEST(PictureFile, IsReadIntoOneBlockOfItsSizeAndRefusedPastTheLimitUnread) {
  const TemporaryFolder folder("vendrasil-file");
  ASSERT_FALSE(folder.Path().empty());
  const std::string small = folder.Path() + "/small.jpg";
  const std::vector<uint8_t> content = {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 0x4A};
  std::ofstream(small, std::ios::binary)
      .write(reinterpret_cast<const char*>(content.data()), static_cast<long>(content.size()));
  HGLOBAL block = nullptr;
  EXPECT_EQ(ReadPictureFile(small, &block), "");
  EXPECT_EQ(GlobalSize(block), content.size());
  EXPECT_EQ(BlockBytes(block), content);
  GlobalFree(block);

  const std::string large = folder.Path() + "/large.jpg";
  const int fd = open(large.c_str(), O_WRONLY | O_CREAT, 0600);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(ftruncate(fd, off_t{1} << 30), 0);
  close(fd);
  const auto refused = [&] {
    HGLOBAL none = nullptr;
    return ReadPictureFile(large, &none) == "the file is larger than 64 MiB" && none == nullptr;
  };
  EXPECT_TRUE(refused());
#if !defined(__SANITIZE_ADDRESS__)
  EXPECT_TRUE(HoldsWithLittleMemory(size_t{16} << 20, refused));
#endif
}

// A path that turns from a regular file into a FIFO and back, as fast as renames go, between
// the reads: whatever the path is at each moment, a read never waits on a FIFO, and a FIFO is
// never read as the picture.
TEST(PictureFile, APathSwappedToAFifoNeverHoldsTheReadUp) {
  const TemporaryFolder folder("vendrasil-file");
  ASSERT_FALSE(folder.Path().empty());
  const std::string path = folder.Path() + "/picture.jpg";
  const std::string regular = folder.Path() + "/regular";
  const std::string fifo = folder.Path() + "/fifo";
  const std::vector<uint8_t> content = {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10};
  std::ofstream(regular, std::ios::binary)
      .write(reinterpret_cast<const char*>(content.data()), static_cast<long>(content.size()));
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);

  std::atomic<bool> swapping{true};
  std::thread swapper([&] {
    while (swapping.load()) {
      rename(regular.c_str(), path.c_str());
      rename(path.c_str(), regular.c_str());
      rename(fifo.c_str(), path.c_str());
      rename(path.c_str(), fifo.c_str());
    }
  });
  // The reads run on a thread of their own, so that one caught on a FIFO fails the test
  // instead of hanging it; a writer's open then lets it go.
  std::promise<std::string> outcome;
  std::thread reader([&] {
    std::string wrong;
    // A second of reads: the old check before the opening was caught in a few thousand.
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    while (std::chrono::steady_clock::now() < end && wrong.empty()) {
      HGLOBAL block = nullptr;
      std::string problem = ReadPictureFile(path, &block);
      if (problem.empty() && BlockBytes(block) != content) {
        wrong = "read something other than the file";
      }
      GlobalFree(block);
    }
    outcome.set_value(wrong);
  });
  std::future<std::string> done = outcome.get_future();
  bool finished = done.wait_for(std::chrono::seconds(30)) == std::future_status::ready;
  swapping.store(false);
  swapper.join();
  if (!finished) {
    for (const std::string& name : {path, fifo}) close(open(name.c_str(), O_WRONLY | O_NONBLOCK));
  }
  reader.join();
  EXPECT_TRUE(finished) << "a read waited on the FIFO";
  if (finished) {
    EXPECT_EQ(done.get(), "");
  }
}

}  // namespace
