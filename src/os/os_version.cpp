// Operating-system description from /etc/os-release and uname; see os_version.h.
#include "os/os_version.h"

#include <sys/utsname.h>

#include <fstream>
#include <sstream>

namespace {

// Returns the value of the first line that starts with key and "=". Matching from column 0 keeps a
// search for NAME from hitting PRETTY_NAME; a missing key and an empty value both give an empty
// string.
std::string os_release_value(const std::string& text, const std::string& key) {
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    if (line.compare(0, key.size() + 1, key + "=") != 0) continue;
    std::string v = line.substr(key.size() + 1);
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) {
      std::string out;
      for (size_t i = 1; i + 1 < v.size(); ++i) {
        // Drops the backslash and keeps the character after it, so "a\"b" yields a"b. The bound
        // leaves out the closing quote, so a backslash right before that quote is kept as text.
        if (v[i] == '\\' && i + 2 < v.size()) ++i;
        out += v[i];
      }
      return out;
    }
    return v;
  }
  return {};
}

std::string read_text(const char* path) {
  std::ifstream f(path);
  if (!f) return {};
  std::ostringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

}  // namespace

string255 version_text_from(const std::string& os_release, std::string_view sysname, std::string_view release,
                            std::string_view machine) {
  std::string name = os_release_value(os_release, "PRETTY_NAME");
  // An empty PRETTY_NAME falls back to NAME just as a missing one does.
  if (name.empty()) name = os_release_value(os_release, "NAME");
  std::string kernel;
  if (!sysname.empty()) {
    kernel = std::string(sysname);
    if (!release.empty()) kernel += " " + std::string(release);
    if (!machine.empty()) kernel += " " + std::string(machine);
  }
  std::string text = name;
  // The comma is added only after a distribution name; otherwise the kernel text stands alone.
  if (!kernel.empty()) text += text.empty() ? kernel : ", " + kernel;
  if (text.empty()) text = "Unknown platform";
  return string255(text);
}

string255 windows_version_text() {
  std::string rel = read_text("/etc/os-release");
  if (rel.empty()) rel = read_text("/usr/lib/os-release");
  struct utsname u;
  // The fields of u are unset when uname fails, so only the distribution's name is used.
  if (uname(&u) != 0) return version_text_from(rel, "", "", "");
  return version_text_from(rel, u.sysname, u.release, u.machine);
}
