// The local HTTPS server of the online services' tests (https_server.py): started once per suite,
// trusted through the HTTP client's certificate-authority seam, stopped by its process id.
#pragma once
#include <csignal>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/types.h>
#include <sys/wait.h>

#include "support/tempdir.h"

struct tonlineserver {
  std::string folder;
  FILE* pipe = nullptr;
  int pid = 0;
  int port = 0;

  // Blocks until the server prints its process id and port, which it does once it listens.
  bool start(const std::string& where) {
    folder = where;
    const std::string command = std::string("exec python3 ") + GAVRO_TEST_SOURCE_DIR +
                                "/tests/services/online/https_server.py '" + folder + "'";
    pipe = popen(command.c_str(), "r");
    if (!pipe) return false;
    return std::fscanf(pipe, "%d %d", &pid, &port) == 2;
  }
  void stop() {
    if (pid > 0) kill(pid, SIGTERM);
    if (pipe) pclose(pipe);
    pipe = nullptr;
    pid = 0;
  }
  std::string root(const std::string& scenario) const {
    return "https://localhost:" + std::to_string(port) + "/" + scenario;
  }
  std::string ca() const { return folder + "/ca.pem"; }
  std::string other_ca() const { return folder + "/other_ca.pem"; }
  // Every request's path and query so far, one a line.
  std::string requests() const {
    std::ifstream in(folder + "/requests.log");
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
  }
};

// A suite's fixture with one server for all of its tests, in a folder of its own: the suite's
// class derives from this with its own base (::testing::Test, ProgramTest, a desktop fixture).
template <class Base>
class OnlineServerSuite : public Base {
 protected:
  static void SetUpTestSuite() {
    folder = new ttempdir();
    server = new tonlineserver();
    ASSERT_TRUE(server->start(folder->path));
  }
  static void TearDownTestSuite() {
    server->stop();
    delete server;
    delete folder;
    server = nullptr;
    folder = nullptr;
  }
  static bool server_saw(const std::string& request) { return server->requests().find(request) != std::string::npos; }
  static inline ttempdir* folder = nullptr;
  static inline tonlineserver* server = nullptr;
};
