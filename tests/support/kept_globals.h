// Globals that a test fixture changes (hooks, settings, tables), kept as they were when the test
// began and put back when it ends, so that the tests of one program pass run together in one
// process as well as each in a process of its own, as CTest runs them.
#pragma once
#include <cstddef>
#include <functional>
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
