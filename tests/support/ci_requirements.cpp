// The requirements of tests on CI (see ci_requirements.h).
#include "support/ci_requirements.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>

// Looks a program up in PATH and passes the result to one shared check, which records a test
// failure when CI is exactly "true".
bool on_ci() {
  const char* ci = std::getenv("CI");
  return ci && std::string(ci) == "true";
}

bool missing_requirement(bool missing, const std::string& what) {
  // ADD_FAILURE is non-fatal, so the caller still gets the result and can skip.
  if (missing && on_ci())
    ADD_FAILURE() << "CI=true but " << what << " is missing: scripts/install-deps.sh installs it";
  return missing;
}

bool missing_tool(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::istringstream folders(path ? path : "");
  bool found = false;
  // Stops at the first match; empty PATH entries are passed over, not read as the working folder.
  for (std::string folder; !found && std::getline(folders, folder, ':');)
    found = !folder.empty() && access((folder + "/" + program).c_str(), X_OK) == 0;
  return missing_requirement(!found, program);
}
