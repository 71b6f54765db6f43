// The real program's readiness reports as a test reads them (src/os/ready_report.h): the channel
// handed to the program in GAVRO_READY_FD, the lines read from it as they come, and the marks sent
// to the program's window after the input, so that a test waits for "the input I sent has been taken
// and drawn" instead of for the clock. GAVRO_E2E_TRACE in the test's environment copies every line
// to standard error.
#pragma once
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

// One report: the program went to sleep with every event taken.
struct treadyreport {
  int64_t pass = 0;  // 0: none yet
  int64_t mark = 0;
  std::string loop;  // "main", "menu", "question", "window", "edit", "held", "modal" ...
  bool modal = false;
  int32_t image = 0;
  int32_t window = 0;
  int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;  // the focused window's rectangle, frame included
  std::string title;  // the focused window's caption
};

inline std::ostream& operator<<(std::ostream& out, const treadyreport& r) {
  if (r.pass == 0) return out << "(no report yet)";
  return out << "pass " << r.pass << ", mark " << r.mark << ", loop \"" << r.loop << "\"" << (r.modal ? " (modal)" : "")
             << ", image " << r.image << ", window " << r.window << " \"" << r.title << "\" at (" << r.x1 << ", "
             << r.y1 << ")-(" << r.x2 << ", " << r.y2 << ")";
}

// The fields of a report in the order the program writes them (src/os/ready_report.h).
inline constexpr const char* report_keys[] = {"pass", "mark", "loop", "modal", "image", "window", "rect", "title"};

// The value of key in the line ("key=value"), up to the next field's " key=": a loop's name may
// hold blanks ("file selector"), and the title, the last field, runs to the end of the line.
inline std::string report_field(const std::string& line, const std::string& key) {
  const size_t at = line.find(" " + key + "=");
  if (at == std::string::npos) return "";
  const size_t start = at + key.size() + 2;
  size_t end = std::string::npos;
  const auto* const last = std::end(report_keys);
  const auto* const own = std::find(std::begin(report_keys), last, key);
  if (own != last && own + 1 != last) end = line.find(std::string(" ") + *(own + 1) + "=", start);
  return line.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// The report of one line; pass 0 when the line is no report.
inline treadyreport parse_report(const std::string& line) {
  treadyreport r;
  if (line.rfind("ready ", 0) != 0) return r;
  r.pass = std::atoll(report_field(line, "pass").c_str());
  r.mark = std::atoll(report_field(line, "mark").c_str());
  r.loop = report_field(line, "loop");
  r.modal = report_field(line, "modal") == "1";
  r.image = std::atoi(report_field(line, "image").c_str());
  r.window = std::atoi(report_field(line, "window").c_str());
  const std::string rect = report_field(line, "rect");
  std::sscanf(rect.c_str(), "%d,%d,%d,%d", &r.x1, &r.y1, &r.x2, &r.y2);
  r.title = report_field(line, "title");
  return r;
}

// The reading end of the channel and what came through it.
struct treportchannel {
  int fd = -1;
  std::string partial;
  std::vector<treadyreport> reports;  // every report so far, oldest first
  bool closed = false;                // the program closed its end (it has ended)

  treportchannel() = default;
  treportchannel(const treportchannel&) = delete;
  treportchannel& operator=(const treportchannel&) = delete;
  ~treportchannel() { close_channel(); }

  void close_channel() {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }
  // Reads from the descriptor given (taken over) from now on, with nothing read yet.
  void reset(int descriptor) {
    close_channel();
    fd = descriptor;
    partial.clear();
    reports.clear();
    closed = false;
  }

  const treadyreport& last() const {
    static const treadyreport none;
    return reports.empty() ? none : reports.back();
  }

  // Takes what has come, waiting at most timeout_ms for something to come; false when nothing came.
  bool read(int timeout_ms) {
    if (fd < 0 || closed) return false;
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, timeout_ms) <= 0) return false;
    char buffer[4096];
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got <= 0) {
      closed = got == 0;
      return false;
    }
    partial.append(buffer, static_cast<size_t>(got));
    static const bool trace = std::getenv("GAVRO_E2E_TRACE") != nullptr;
    for (size_t end; (end = partial.find('\n')) != std::string::npos; partial.erase(0, end + 1)) {
      const treadyreport r = parse_report(partial.substr(0, end));
      if (r.pass > 0) reports.push_back(r);
      if (trace) std::fprintf(stderr, "%s\n", partial.substr(0, end).c_str());
    }
    return true;
  }
};

// Puts mark number n on the program's window behind the input sent before it on this connection.
inline void send_ready_mark(Display* display, Window window, int64_t n) {
  const long value = static_cast<long>(n);
  XChangeProperty(display, window, XInternAtom(display, "GAVRO_READY_MARK", False), XA_INTEGER, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&value), 1);
  XSync(display, False);
}
