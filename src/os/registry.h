// Registry values. Linux has no registry: every read gives the empty text, the usual
// form for "cannot be read". Callers fall back as they do for a missing value (the spell-checker
// loader takes its default version and loads the library by soname).
#pragma once
#include <cstdint>
#include <string_view>

#include "os/shortstr.h"

// Roots: 1 HKEY_CLASSES_ROOT, 2 HKEY_LOCAL_MACHINE, 3 HKEY_CURRENT_USER, 4 HKEY_DYN_DATA.
constexpr int32_t registry_classes_root = 1;
constexpr int32_t registry_local_machine = 2;
constexpr int32_t registry_current_user = 3;
constexpr int32_t registry_dyn_data = 4;

// Not supported on Linux: always the empty text.
string255 registry_read(int32_t root, std::string_view key, std::string_view value_name);
