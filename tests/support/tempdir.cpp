// Temporary folders and file helpers for tests.
#include "support/tempdir.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <unistd.h>

// Gives each ttempdir object a folder of its own, removed with its contents when the object goes,
// and reads and writes whole files as raw bytes.
ttempdir::ttempdir() {
  const char* base = std::getenv("TMPDIR");
  std::string templ = std::string(base && *base ? base : "/tmp") + "/gavro-test-XXXXXX";
  // mkdtemp replaces the X's in place, so templ then holds the real name.
  if (!mkdtemp(templ.data())) throw std::runtime_error("mkdtemp failed");
  path = templ;
}

ttempdir::~ttempdir() { remove_tree(path); }

void write_file_bytes(const std::string& path, const std::string& bytes) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string read_file_bytes(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::ostringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

bool file_exists_at(const std::string& path) { return std::filesystem::exists(path); }

void remove_tree(const std::string& path) {
  std::error_code ec;
  // A folder left without write permission could not be emptied. Errors go to ec, since the
  // destructor must not throw.
  std::filesystem::permissions(path, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ec);
  std::filesystem::remove_all(path, ec);
}
