// The exit procedure: the text for each exit code, the back-trace line, no box at a normal end, and
// real faults in a child process ending with their code and text and leaving no swap file behind.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/run/shutdown.h"
#include "image/memory/vbuffer.h"
#include "os/message_box.h"
#include "os/run_error.h"
#include "support/tempdir.h"

namespace {

// The strings are owned copies, because the views a hook receives need not outlive the call.
struct tbox {
  std::string caption, text;
  bool error;
};
std::vector<tbox> boxes;
void record_box(std::string_view caption, std::string_view text, bool error) {
  boxes.push_back({std::string(caption), std::string(text), error});
}

// In a child: the box goes to standard error, where the death test reads it.
void box_to_stderr(std::string_view caption, std::string_view text, bool) {
  // A string_view need not end in a zero byte, so the length goes along as the precision, which
  // printf takes as an int.
  std::fprintf(stderr, "box %.*s: %.*s\n", static_cast<int>(caption.size()), caption.data(),
               static_cast<int>(text.size()), text.data());
}

// Called inside the EXPECT_EXIT statements, so the hook and the exit procedure are set in the
// child alone and the parent's stay as they were.
void prepare_child() {
  message_box_hook = box_to_stderr;
  install_exit_procedure();
}

// Volatile, so the compiler can neither work out 1000 / 0 beforehand nor prove how the recursion
// ends.
volatile int zero = 0;
volatile int dividend = 1000;
volatile int keep_going = 1;

// Each call takes at least 4096 bytes of stack, so a limit of 8 MiB is used up within 2048 calls.
// The addition after the inner call keeps it from becoming a loop that needs no stack.
int recurse(int depth) {
  volatile char pad[4096];
  pad[0] = static_cast<char>(depth);
  if (!keep_going) return pad[0];
  return recurse(depth + 1) + pad[0];
}

}  // namespace

TEST(ExitTexts, EachCodeHasItsText) {
  const std::pair<int32_t, const char*> texts[] = {
      {77, "Error allocating or locking memory."},
      {78, "Error loading interface font."},
      {79, "Window object buffer is too small."},
      {80, "Failed to create or lock hardware surface."},
      {200, "Division by zero."},
      {202, "Please tell author to increase Stack size... :)"},
      {203, "Not enough main memory for this program."},
      {204, "Error while operating memory."},
      {216, "Segmentation fault."},
  };
  for (const auto& [code, text] : texts) EXPECT_EQ(runtime_error_text(code, 0x401000), text) << code;
  // The address is padded to 8 hex digits, and to 16 once it needs more than 8: 0x7F12345678AB has
  // 12 digits and gets four zeros in front.
  EXPECT_EQ(runtime_error_text(105, 0x1234), "Exception with exit code 105 at 0x00001234h");
  EXPECT_EQ(runtime_error_text(134, 0xDEADBEEF), "Exception with exit code 134 at 0xDEADBEEFh");
  EXPECT_EQ(runtime_error_text(134, uintptr_t{0x7F12345678AB}),
            "Exception with exit code 134 at 0x00007F12345678ABh")
      << "an address beyond 32 bits keeps all its digits";
}

TEST(ExitTexts, BacktraceLineNamesTheModuleAndSymbol) {
  // Four bytes past the symbol's start, so that the line has to show a known offset, +0x00000004.
  const uintptr_t address = reinterpret_cast<uintptr_t>(&SDL_Init) + 4;
  const std::string line = backtrace_line(address);
  EXPECT_EQ(line.rfind("0x" + error_address_hex(address) + "h in libSDL", 0), 0u) << line;
  EXPECT_NE(line.find("(SDL_Init+0x00000004)"), std::string::npos) << line;
  EXPECT_EQ(backtrace_line(0x10), "0x00000010h") << "an address in no module";
}

TEST(ExitProcedure, NormalEndShowsNoBox) {
  boxes.clear();
  message_box_hook = record_box;
  runtime_error_address = 0;
  shutdowngavro();
  EXPECT_TRUE(boxes.empty());
  message_box_hook = nullptr;
}

TEST(ExitProcedure, PendingErrorShowsTextAndBacktraceOnce) {
  boxes.clear();
  message_box_hook = record_box;
  // A non-zero address marks an error as pending. The first call reports it and sets the address
  // to 0, so the second call adds no box.
  const uintptr_t address = reinterpret_cast<uintptr_t>(&SDL_Init);
  runtime_exit_code = 200;
  runtime_error_address = address;
  shutdowngavro();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_TRUE(boxes[0].error);
  EXPECT_EQ(boxes[0].text, "Division by zero.\r\n" + backtrace_line(address));
  EXPECT_EQ(runtime_error_address, 0u) << "the error is reported once";
  shutdowngavro();
  EXPECT_EQ(boxes.size(), 1u);
  message_box_hook = nullptr;
  // The globals outlast this test, so the code 200 is taken back for the tests that follow in this
  // process.
  runtime_exit_code = 0;
}

class ExitDeath : public ::testing::Test {
 protected:
  // This style starts the test binary anew for each child. It is set before each test, so the one
  // test that switches to "fast" does not affect the others.
  void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(ExitDeath, SegmentationFaultEndsWith216) {
  // ExitedWithCode accepts only a real exit with 216; a child killed by the signal itself would
  // fail.
  EXPECT_EXIT(
      {
        prepare_child();
        *static_cast<volatile int*>(nullptr) = 1;
      },
      ::testing::ExitedWithCode(216), "box Error: Segmentation fault\\.\r\n0x[0-9A-F]+h");
}

TEST_F(ExitDeath, IntegerDivisionByZeroEndsWith200) {
  EXPECT_EXIT(
      {
        prepare_child();
        std::printf("%d", dividend / zero);
      },
      ::testing::ExitedWithCode(200), "box Error: Division by zero\\.");
}

TEST_F(ExitDeath, ExhaustedHeapEndsWith203) {
  EXPECT_EXIT(
      {
        prepare_child();
        run_error(run_error_out_of_memory);
      },
      ::testing::ExitedWithCode(203), "box Error: Not enough main memory for this program\\.");
}

TEST_F(ExitDeath, FailedNewEndsWith203) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "the sanitizer's allocator reports huge requests itself";
#else
  // 2^62 bytes is still below the largest object size on a 64-bit system, so the request reaches
  // the allocator and fails there. Printing the pointer keeps the allocation from being optimised
  // away.
  EXPECT_EXIT(
      {
        prepare_child();
        volatile size_t huge = size_t{1} << 62;
        char* p = new char[huge];
        std::printf("%p", static_cast<void*>(p));
      },
      ::testing::ExitedWithCode(203), "box Error: Not enough main memory for this program\\.");
#endif
}

TEST_F(ExitDeath, AbortShowsTheExceptionTextWithTheAddress) {
  // SIGABRT is 6 on Linux, hence 128 + 6 = 134 in the text.
  EXPECT_EXIT(
      {
        prepare_child();
        std::abort();
      },
      ::testing::ExitedWithCode(128 + SIGABRT),
      "box Error: Exception with exit code 134 at 0x[0-9A-F]{8,16}h\r\n");
}

TEST_F(ExitDeath, StackOverflowAsksForMoreStack) {
  rlimit limit{};
  // Without a limit the recursion would eat memory instead of hitting the stack's end.
  if (getrlimit(RLIMIT_STACK, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
    GTEST_SKIP() << "no stack limit";
  EXPECT_EXIT(
      {
        prepare_child();
        std::printf("%d", recurse(0));
      },
      ::testing::ExitedWithCode(202), "box Error: Please tell author to increase Stack size");
}

TEST_F(ExitDeath, AFatalSignalDeletesTheSwapFileAndItsEmptyFolder) {
  ttempdir base;
  setenv("XDG_RUNTIME_DIR", base.path.c_str(), 1);
  // Forked without a new start, so that the child's folder lies in this test's folder.
  GTEST_FLAG_SET(death_test_style, "fast");
  // Codes 3 and 4 tell a failed preparation from the expected 216. The page is written out before
  // the fault so that there is a swap file to delete.
  EXPECT_EXIT(
      {
        prepare_child();
        if (!vbuffer_init()) std::_Exit(3);
        tvbufferhandle h = 0;
        uint8_t v = 1;
        if (!vbuffer_alloc(h, 2048 * 128, 2048) || !vbuffer_write(&v, 1, h, 0) || !vbuffer_page_out(h, 1))
          std::_Exit(4);
        *static_cast<volatile int*>(nullptr) = 1;
      },
      ::testing::ExitedWithCode(216), "box Error: Segmentation fault\\.");
  // EXPECT_EXIT has waited for the child's end, and a leftover folder would count as content too.
  EXPECT_TRUE(std::filesystem::is_empty(base.path));
}

TEST_F(ExitDeath, NormalEndExitsWithZeroAndNoBox) {
  // std::exit runs the registered exit handlers, unlike std::_Exit. Other output on standard error
  // is allowed, as long as no box is in it.
  EXPECT_EXIT(
      {
        prepare_child();
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), ::testing::Not(::testing::HasSubstr("box ")));
}
