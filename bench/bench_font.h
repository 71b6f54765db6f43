// Where the benchmarks find the interface font the build renders: <build>/program/unicx86.dat, the
// build folder being GAVRO_BUILD_DIR or else the folder above the benchmark's own.
#pragma once
#include <unistd.h>

#include <cstdlib>
#include <string>

inline std::string bench_font_path() {
  if (const char* build = std::getenv("GAVRO_BUILD_DIR")) return std::string(build) + "/program/unicx86.dat";
  char exe[4096];
  const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
  std::string folder = n > 0 ? std::string(exe, size_t(n)) : std::string(".");
  folder = folder.substr(0, folder.rfind('/'));
  return folder.substr(0, folder.rfind('/')) + "/program/unicx86.dat";
}
