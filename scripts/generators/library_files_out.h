// What the resource-library generators share: writing a whole file, and the folders they fill.
#pragma once
#include <sys/stat.h>

#include <cstdio>
#include <initializer_list>
#include <string>

// True when path now holds exactly bytes; says why not on the error stream.
inline bool write_file(const std::string& path, const std::string& bytes) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) {
    std::fprintf(stderr, "cannot write %s\n", path.c_str());
    return false;
  }
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  return std::fclose(f) == 0 && ok;
}

// The one argument of a generator, the folder it writes into; false (and the usage said) without it.
inline bool folder_argument(int argc, char** argv, const char* what, std::string& folder) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <%s>\n", argv[0], what);
    return false;
  }
  folder = argv[1];
  return true;
}

// The sub-folders of the program folder, made when missing.
inline void make_folders(const std::string& root, std::initializer_list<const char*> subs) {
  ::mkdir(root.c_str(), 0755);
  for (const char* sub : subs) ::mkdir((root + "/" + sub).c_str(), 0755);
}
