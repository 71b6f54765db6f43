// Globals that a test fixture changes (hooks, settings, tables), kept as they were when the test
// began and put back when it ends, so that the tests of one program pass run together in one
// process as well as each in a process of its own, as CTest runs them.
#pragma once
#include <limits.h>
#include <unistd.h>

#include <cstddef>
#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

struct tkeptglobals {
  std::vector<std::function<void()>> restores;

  tkeptglobals() = default;
  tkeptglobals(const tkeptglobals&) = delete;
  tkeptglobals& operator=(const tkeptglobals&) = delete;
  ~tkeptglobals() { restore(); }

  // Each global as it is now; put back by restore.
  template <class... T>
  void keep(T&... globals) {
    (keep_one(globals), ...);
  }
  // Puts back every global kept, the last kept first, and forgets them.
  void restore() {
    for (auto r = restores.rbegin(); r != restores.rend(); ++r) (*r)();
    restores.clear();
  }

 private:
  template <class T>
  void keep_one(T& global) {
    restores.push_back([&global, saved = global]() mutable { global = std::move(saved); });
  }
  template <class T, std::size_t N>
  void keep_one(T (&table)[N]) {
    std::vector<T> saved(table, table + N);
    restores.push_back([&table, saved = std::move(saved)]() mutable {
      for (std::size_t i = 0; i < N; ++i) table[i] = std::move(saved[i]);
    });
  }
};

// Environment variables and the working folder a test changes ($PATH for faked tools, DISPLAY ...),
// kept as they were when the record was made and put back when it goes.
class tkeptenvironment {
 public:
  explicit tkeptenvironment(std::initializer_list<const char*> names) {
    for (const char* name : names) {
      const char* value = std::getenv(name);
      kept_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
    }
    char folder[PATH_MAX];
    if (getcwd(folder, sizeof folder)) folder_ = folder;
  }
  tkeptenvironment(const tkeptenvironment&) = delete;
  tkeptenvironment& operator=(const tkeptenvironment&) = delete;
  ~tkeptenvironment() {
    for (const auto& [name, value] : kept_) set(name.c_str(), value ? value->c_str() : nullptr);
    if (!folder_.empty() && chdir(folder_.c_str()) != 0) folder_.clear();
  }
  // Sets the variable, or removes it for nil.
  static void set(const char* name, const char* value) { value ? setenv(name, value, 1) : unsetenv(name); }

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> kept_;
  std::string folder_;
};
