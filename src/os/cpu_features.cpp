// The processor's features (see cpu_features.h).
#include "os/cpu_features.h"

#if defined(__i386__) || defined(__x86_64__)
#include <cpuid.h>
#endif

namespace {

// Asks the cpuid instruction for the feature bits; the first caller triggers the probe and later
// ones share its stored result.
tcpufeatures probe() {
  tcpufeatures f;
#if defined(__i386__) || defined(__x86_64__)
  unsigned a = 0, b = 0, c = 0, d = 0;
  if (__get_cpuid(1, &a, &b, &c, &d)) {
    f.mmx = (d & bit_MMX) != 0;
    f.sse = (d & bit_SSE) != 0;
    f.sse2 = (d & bit_SSE2) != 0;
  }
  // An unsupported leaf makes __get_cpuid return 0, leaving the flag false.
  if (__get_cpuid(0x80000001u, &a, &b, &c, &d)) f.amd_3dnow = (d & bit_3DNOW) != 0;
#endif
  return f;
}

}  // namespace

const tcpufeatures& cpu_features() {
  static const tcpufeatures features = probe();
  return features;
}
