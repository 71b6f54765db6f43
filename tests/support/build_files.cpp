// Where the build keeps what tests read and write; see build_files.h.
#include "support/build_files.h"

#include <cstdlib>
#include <filesystem>

std::string build_folder() {
  const char* build = std::getenv("GAVRO_BUILD_DIR");
  return build ? build : ".";
}

std::string program_file(const std::string& name) { return build_folder() + "/program/" + name; }

std::string artifact_path(const std::string& name) {
  const std::string folder = build_folder() + "/artifacts";
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);  // a failure shows when the file is written
  return folder + "/" + name;
}
