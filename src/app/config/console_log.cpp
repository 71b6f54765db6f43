// The error console (see console_log.h).
#include "app/config/console_log.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <string>

// Each report goes to standard error and, once a folder has been placed, to a file that is opened
// and closed again for every line, so a rename between two lines takes effect at the next one. The
// path is also the switch: while it is empty, rotating and appending return at once.
string255 error_console_file;

void place_error_console(std::string_view folder) {
  error_console_file = string255();
  if (folder.empty()) return;
  std::string path(folder);
  path += '/';
  path += console_log_name;
  if (path.size() <= string255::capacity()) error_console_file = path;
}

void console_report(std::string_view line) {
  std::fprintf(stderr, "Gavro Atelier: %.*s\n", static_cast<int>(line.size()), line.data());
  std::fflush(stderr);
  console_append(line);
}

void rotate_error_console() {
  if (error_console_file.empty()) return;
  const std::string path = error_console_file.str();
  std::rename(path.c_str(), (path + ".old").c_str());
}

void console_append(std::string_view line) {
  if (error_console_file.empty()) return;
  const int fd =
      open(error_console_file.str().c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return;
  char stamp[32] = "";
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  if (localtime_r(&now, &local)) std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S ", &local);
  // Stamp, text and line feed are joined first so that one write call appends the whole line.
  std::string text = stamp;
  text += line;
  text += '\n';
  [[maybe_unused]] const ssize_t written = write(fd, text.data(), text.size());
  close(fd);
}
