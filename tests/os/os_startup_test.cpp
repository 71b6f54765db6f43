// Start-up of the operating-system layer: the program folder, the options and the
// floating-point exception mask.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cfenv>
#include <climits>
#include <cmath>
#include <string>

#include "os/cursors.h"
#include "os/os_startup.h"

namespace {
std::string exe_folder() {
  char buf[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return {};
  std::string p(buf, static_cast<size_t>(n));
  return p.substr(0, p.rfind('/'));
}
}  // namespace

TEST(OsStartup, ProgramFolderIsSetBeforeMain) {
  // The unit initialisation ran os_init before the test's main.
  EXPECT_FALSE(program_folder.empty());
  EXPECT_EQ(program_folder.view(), exe_folder());
  EXPECT_NE(program_folder.view().back(), '/');
}

TEST(OsStartup, ProgramFolderFromAnExecutablePath) {
  EXPECT_EQ(folder_of_executable("/opt/Gavro Atelier/gavro").view(), "/opt/Gavro Atelier");
  EXPECT_EQ(folder_of_executable("/usr/lib/gavro/bin/gavro").view(), "/usr/lib/gavro/bin");
  EXPECT_EQ(folder_of_executable("gavro").view(), "") << "no separator leaves an empty folder";
  EXPECT_EQ(folder_of_executable("/gavro").view(), "") << "root: folder + \"/\" + name still names the file";
  std::string deep = "/" + std::string(300, 'a') + "/gavro";
  EXPECT_TRUE(folder_of_executable(deep).empty()) << "a cut folder would name another place";
}

TEST(OsStartup, InitTwiceGivesTheSameState) {
  text_direction = 2;
  use_custom_cursors = false;
  program_folder = "/elsewhere";
  os_init();
  EXPECT_EQ(text_direction, 1);
  EXPECT_TRUE(use_custom_cursors);
  std::string first = program_folder.str();
  EXPECT_EQ(first, exe_folder());
  os_init();
  EXPECT_EQ(program_folder.str(), first);
  EXPECT_EQ(text_direction, 1);
}

TEST(OsStartup, DivisionByZeroGivesInfinityAndTheProgramGoesOn) {
  // Unmask the traps first, as a library might leave them; os_init masks them again. A flag that
  // an earlier test of this process raised would trap at once when unmasked: cleared first.
  feclearexcept(FE_ALL_EXCEPT);
  feenableexcept(FE_DIVBYZERO | FE_INVALID | FE_OVERFLOW);
  os_init();
  volatile double zero = 0.0, one = 1.0;
  double r = one / zero;
  EXPECT_TRUE(std::isinf(r));
  volatile double nan = zero / zero;
  EXPECT_TRUE(std::isnan(nan));
  volatile float big = 3e38f;
  float over = big * 10.0f;
  EXPECT_TRUE(std::isinf(over));
  EXPECT_EQ(fegetexcept(), 0) << "every exception masked";
}

TEST(OsStartup, ControlWordsHaveAllSixMasksAndKeepRounding) {
  uint16_t cw = 0x037F & ~0x003F;  // all unmasked, 64-bit precision, round to nearest
  // Flags an earlier test left (an inexact result sets one) would fault once unmasked.
  __asm__ volatile("fnclex");
  __asm__ volatile("fldcw %0" : : "m"(cw));
  uint32_t mx = 0x1F80u & ~0x1F80u;
  mx |= 0x6000;  // round towards zero: must survive
  __asm__ volatile("ldmxcsr %0" : : "m"(mx));
  mask_fpu_exceptions();
  uint16_t cw2;
  uint32_t mx2;
  __asm__ volatile("fnstcw %0" : "=m"(cw2));
  __asm__ volatile("stmxcsr %0" : "=m"(mx2));
  EXPECT_EQ(cw2 & 0x3F, 0x3F);
  EXPECT_EQ(cw2 & 0xF00, 0x300) << "precision and rounding bits kept";
  EXPECT_EQ(mx2 & 0x1F80u, 0x1F80u);
  EXPECT_EQ(mx2 & 0x6000u, 0x6000u);
  mx2 &= ~0x6000u;  // back to round to nearest for the rest of the process
  __asm__ volatile("ldmxcsr %0" : : "m"(mx2));
}
