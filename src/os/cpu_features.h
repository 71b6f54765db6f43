// The processor's instruction-set features that System information reports, probed once with the
// cpuid instruction (x86 and x86-64; other processors report none).
#pragma once

struct tcpufeatures {
  bool mmx = false, sse = false, sse2 = false, amd_3dnow = false;
};

// The features of the processor the program runs on; probed at the first call.
const tcpufeatures& cpu_features();
