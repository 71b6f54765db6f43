// Path helpers of the text toolkit.
#include "os/text_paths.h"

#include <sys/stat.h>

#include <string>

namespace {

std::string collapse(std::string_view path) {
  std::string r;
  r.reserve(path.size());
  for (char c : path)
    if (c != '/' || r.empty() || r.back() != '/') r.push_back(c);
  return r;
}

}  // namespace

string255 collapse_backslashes(std::string_view path) { return string255(collapse(path)); }

int32_t force_directories(std::string_view path) {
  if (path.empty() || path.find('\0') != std::string_view::npos) return 0;
  std::string p = collapse(path);
  if (p.back() != '/') p.push_back('/');
  int32_t result = -1;  // nothing to create
  // The root itself ("/") is never created; every later '/' closes one prefix.
  for (size_t i = 1; i < p.size(); ++i) {
    if (p[i] != '/') continue;
    std::string prefix = p.substr(0, i);
    result = mkdir(prefix.c_str(), 0777) == 0 ? -1 : 0;
  }
  return result;
}
