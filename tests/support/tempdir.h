// Test fixtures shared by every subsystem's tests: a private temporary folder removed afterwards,
// and small file helpers for writing fixtures and reading results back.
#pragma once
#include <string>
#include <vector>
#include <cstdint>

// Creates a fresh folder under $TMPDIR (or /tmp); removes it with everything inside on destruction.
struct ttempdir {
  std::string path;
  ttempdir();
  ~ttempdir();
  ttempdir(const ttempdir&) = delete;
  ttempdir& operator=(const ttempdir&) = delete;
  std::string file(const std::string& name) const { return path + "/" + name; }
};

void write_file_bytes(const std::string& path, const std::string& bytes);
std::string read_file_bytes(const std::string& path);
bool file_exists_at(const std::string& path);
void remove_tree(const std::string& path);
