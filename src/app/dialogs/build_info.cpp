// The build's own description (see build_info.h). The build system passes the version, build
// number, release mark and builder; a build without them says so plainly.
#include "app/dialogs/build_info.h"

#ifndef GAVRO_VERSION
#define GAVRO_VERSION "0.0"
#endif
#ifndef GAVRO_BUILD
#define GAVRO_BUILD "0"
#endif
#ifndef GAVRO_RELEASE
#define GAVRO_RELEASE "development"
#endif
#ifndef GAVRO_BUILDER
#define GAVRO_BUILDER "unknown builder"
#endif

#define GAVRO_TEXT(x) #x
#define GAVRO_NUMBER(x) GAVRO_TEXT(x)

const char* program_version() { return GAVRO_VERSION; }
const char* program_build() { return GAVRO_BUILD; }
const char* release_mark() { return GAVRO_RELEASE; }
const char* builder_name() { return GAVRO_BUILDER; }

const char* compiler_name() {
#if defined(__clang__)
  return "Clang";
#elif defined(__GNUC__)
  return "GCC";
#else
  return "C++";
#endif
}

const char* compiler_version() {
#if defined(__clang__)
  return GAVRO_NUMBER(__clang_major__) "." GAVRO_NUMBER(__clang_minor__) "." GAVRO_NUMBER(__clang_patchlevel__);
#elif defined(__GNUC__)
  return GAVRO_NUMBER(__GNUC__) "." GAVRO_NUMBER(__GNUC_MINOR__) "." GAVRO_NUMBER(__GNUC_PATCHLEVEL__);
#else
  return "0";
#endif
}
