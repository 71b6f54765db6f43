// How the random session judges the end of the program it drives: by its wait status and by what
// the sanitizers wrote to its standard error. Shared with the unit tests, which need no display.
#pragma once
#include <sys/wait.h>

#include <cstring>
#include <string>

// The first line of a sanitizer's report in the program's standard error, "" when there is none.
inline std::string random_sanitizer_line(const std::string& errors) {
  for (const char* mark : {"ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "runtime error:",
                           "AddressSanitizer:DEADLYSIGNAL", "WARNING: ThreadSanitizer"}) {
    const size_t at = errors.find(mark);
    if (at == std::string::npos) continue;
    const size_t start = errors.rfind('\n', at);
    const size_t begin = start == std::string::npos ? 0 : start + 1;
    return errors.substr(begin, errors.find('\n', at) - begin);
  }
  return "";
}

// The line of the program's own fatal error (its error box, which its handler of fatal signals
// shows before it ends, also goes to standard error), "" when there is none.
inline std::string random_fatal_line(const std::string& errors) {
  const size_t at = errors.find("Gavro Atelier - Error: ");
  return at == std::string::npos ? "" : errors.substr(at, errors.find('\n', at) - at);
}

// The finding of a program that ended with the wait status given and wrote errors: "" for a clean
// end (exit code 0, no report).
inline std::string random_end_finding(int status, const std::string& errors) {
  if (!random_sanitizer_line(errors).empty()) return "sanitizer report";
  if (WIFSIGNALED(status) || !random_fatal_line(errors).empty()) return "crash";
  if (WIFEXITED(status) && WEXITSTATUS(status) != 0) return "exit code " + std::to_string(WEXITSTATUS(status));
  return "";
}

inline std::string random_status_text(int status) {
  if (WIFSIGNALED(status))
    return std::string("killed by signal ") + std::to_string(WTERMSIG(status)) + " (" + strsignal(WTERMSIG(status)) + ")";
  return "exit code " + std::to_string(WEXITSTATUS(status));
}
