// Start-up of the operating-system layer.
#include "os/os_startup.h"

#include <signal.h>
#include <unistd.h>

#include <cfenv>
#include <climits>
#include <string>

#include "os/clock.h"
#include "os/cursors.h"
#include "os/fastmove.h"

string255 program_folder;
int32_t text_direction = 1;

void mask_fpu_exceptions() {
#if defined(__x86_64__) || defined(__i386__)
  uint16_t cw;
  __asm__ volatile("fnstcw %0" : "=m"(cw));
  cw |= 0x003F;  // IM DM ZM OM UM PM; precision and rounding bits stay
  __asm__ volatile("fldcw %0" : : "m"(cw));
  uint32_t mxcsr;
  __asm__ volatile("stmxcsr %0" : "=m"(mxcsr));
  mxcsr |= 0x1F80;  // the same six masks; rounding, FZ and DAZ stay
  __asm__ volatile("ldmxcsr %0" : : "m"(mxcsr));
#else
  fedisableexcept(FE_ALL_EXCEPT);
#endif
}

string255 folder_of_executable(std::string_view exe_path) {
  size_t slash = exe_path.rfind('/');
  if (slash == std::string_view::npos) return string255();
  std::string_view folder = exe_path.substr(0, slash);
  if (folder.size() > 255) return string255();
  return string255(folder);
}

namespace {

std::string executable_path() {
  std::string buf(PATH_MAX, '\0');
  ssize_t n = readlink("/proc/self/exe", buf.data(), buf.size());
  if (n <= 0 || static_cast<size_t>(n) >= buf.size()) return {};
  buf.resize(static_cast<size_t>(n));
  // A replaced executable reads as "<path> (deleted)"; the folder is still the one it ran from.
  const std::string deleted = " (deleted)";
  if (buf.size() > deleted.size() && buf.compare(buf.size() - deleted.size(), deleted.size(), deleted) == 0)
    buf.resize(buf.size() - deleted.size());
  return buf;
}

}  // namespace

void os_init() {
  text_direction = 1;
  use_custom_cursors = true;
  install_fast_move_hooks();
  mask_fpu_exceptions();
  signal(SIGXFSZ, SIG_IGN);
  program_folder = folder_of_executable(executable_path());
  start_ticks();
}

namespace {
// The layer's unit initialisation: runs before main. Only zero- or constant-initialised globals of
// this layer are touched, so the order of static initialisation does not matter.
struct tosunitinit {
  tosunitinit() { os_init(); }
} os_unit_init;
}  // namespace
