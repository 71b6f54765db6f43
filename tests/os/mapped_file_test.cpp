// File mappings read in place: the file's bytes, a file cut short by another program while mapped
// (its lost pages read as zeros and the unmapping says so), and bus errors elsewhere still reaching
// the handler that was there before.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "os/mapped_file.h"
#include "support/tempdir.h"

namespace {

constexpr int32_t mapped_test_pages = 3;

// A file of three pages whose bytes are 1 + (offset mod 251); its descriptor, open for reading.
int mapped_test_file(const std::string& path, int64_t& size) {
  size = int64_t(sysconf(_SC_PAGESIZE)) * mapped_test_pages;
  std::vector<uint8_t> bytes(static_cast<size_t>(size));
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = uint8_t(1 + i % 251);
  const int out = open(path.c_str(), O_CREAT | O_TRUNC | O_WRONLY, 0600);
  if (out < 0 || write(out, bytes.data(), bytes.size()) != ssize_t(bytes.size())) return -1;
  close(out);
  return open(path.c_str(), O_RDONLY);
}

TEST(MappedFile, ReadsTheFileInPlaceAndUnmapsWhole) {
  ttempdir dir;
  int64_t size = 0;
  const int fd = mapped_test_file(dir.file("whole.bin"), size);
  ASSERT_GE(fd, 0);
  tmappedfile m;
  ASSERT_TRUE(map_file_private(fd, size, m));
  int32_t wrong = 0;
  for (int64_t i = 0; i < size; ++i) wrong += m.data[i] != uint8_t(1 + i % 251);
  EXPECT_EQ(wrong, 0);
  m.data[0] = 0;  // private: the file keeps its byte
  EXPECT_TRUE(unmap_file(m));
  EXPECT_EQ(m.data, nullptr);
  uint8_t first = 0;
  ASSERT_EQ(pread(fd, &first, 1, 0), 1);
  EXPECT_EQ(first, 1);
  close(fd);
}

TEST(MappedFile, AFileCutShortWhileMappedReadsZerosAndIsReported) {
  ttempdir dir;
  int64_t size = 0;
  const std::string path = dir.file("cut.bin");
  const int fd = mapped_test_file(path, size);
  ASSERT_GE(fd, 0);
  tmappedfile m;
  ASSERT_TRUE(map_file_private(fd, size, m));
  const int64_t page = size / mapped_test_pages;
  EXPECT_EQ(m.data[page + 5], uint8_t(1 + (page + 5) % 251));
  ASSERT_EQ(truncate(path.c_str(), page), 0);
  // Past the new end: a bus error without the guard.
  int32_t nonzero = 0;
  for (int64_t i = page; i < size; ++i) nonzero += m.data[i] != 0;
  EXPECT_EQ(nonzero, 0);
  EXPECT_EQ(m.data[3], 4) << "the part still in the file reads as before";
  EXPECT_FALSE(unmap_file(m));
  // A fresh mapping of the shortened file is whole again.
  tmappedfile again;
  ASSERT_TRUE(map_file_private(fd, page, again));
  EXPECT_TRUE(unmap_file(again));
  close(fd);
}

// In a child: the handler there before (which ends the child with 42) still gets a bus error that
// no mapping of ours caused.
TEST(MappedFile, OtherBusErrorsReachTheHandlerBefore) {
  ttempdir dir;
  const std::string ours = dir.file("ours.bin"), other = dir.file("other.bin");
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    struct sigaction before {};
    before.sa_handler = [](int) { _exit(42); };
    sigemptyset(&before.sa_mask);
    sigaction(SIGBUS, &before, nullptr);
    int64_t size = 0;
    const int fd = mapped_test_file(ours, size);
    tmappedfile m;
    if (fd < 0 || !map_file_private(fd, size, m)) _exit(1);
    const int fd2 = mapped_test_file(other, size);
    if (fd2 < 0) _exit(2);
    auto* plain = static_cast<volatile uint8_t*>(mmap(nullptr, size_t(size), PROT_READ, MAP_PRIVATE, fd2, 0));
    if (plain == MAP_FAILED) _exit(3);
    if (truncate(other.c_str(), 0) != 0) _exit(4);
    const uint8_t read = plain[size - 1];
    _exit(read == 0 ? 5 : 6);  // never reached: the read is a bus error
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << "signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
  EXPECT_EQ(WEXITSTATUS(status), 42);
}

}  // namespace
