// What the program says about its own build: the version and build number the build system gives,
// the release mark, the compiler and who built it. Shown by System information and the bug report.
#pragma once

const char* program_version();
const char* program_build();
const char* release_mark();
const char* builder_name();
// The compiler's short name ("GCC", "Clang") and its version ("12.2.0").
const char* compiler_name();
const char* compiler_version();
