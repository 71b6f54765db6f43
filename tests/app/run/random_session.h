// The random session: the real program driven by seeded random input (random_session_actions.h)
// as a user gives it through XTest, in batches of one to four actions, each batch followed by a
// readiness mark (src/os/ready_report.h) that the program must answer within the one wait's
// timeout. Every action is logged with the seed and its index before it is given, so a finding can
// be replayed from the log; the log, a picture of the window and the program's standard error are
// kept as artefacts. A finding is a crash (an end by a signal), a sanitizer report, an end with an
// error code, or a hang (a mark not answered). A clean end (an excluded command that slipped
// through) is logged and the program started again.
//
// The program runs with its default windows, the session's pictures on its command line, and a
// fence: the file system read-only outside the session's folder (random_session_confine.h), an
// empty PATH, the scanner library without backends, the printing system's client pointed at no
// server, undefined behaviour fatal.
#pragma once
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <signal.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "random_session_actions.h"
#include "random_session_confine.h"
#include "random_session_findings.h"
#include "support/program_session.h"

// What a session is asked to do: the seed, when to stop (after so many actions or seconds,
// whichever comes first; 0 = no limit), or the log of an earlier session to give again.
struct trandomplan {
  uint64_t seed = 0;
  int64_t actions = 0;
  int64_t seconds = 0;
  std::string replay;        // a log file: its actions instead of drawn ones
  std::string name;          // the artefacts' name
  int probe_ms = program_wait_ms;  // how long a mark may take
  // Called after each batch is given, before its mark, with the program's process and the batch's
  // number (the checks of the session itself end or stop the program there).
  std::function<void(pid_t, int64_t)> after_batch;
};

// How a session ended.
struct trandomresult {
  uint64_t seed = 0;    // the plan's, or the replayed log's
  std::string finding;  // "" when none: "crash", "sanitizer report", "exit code N", "hang", "start"
  std::string details;  // what the failure says
  int64_t actions = 0;  // actions given
  int64_t batches = 0;
  int64_t restarts = 0;
  double seconds = 0;
  std::string log, picture, errors;  // the artefacts' paths
};

// ---- Giving an action ----

inline std::vector<KeySym> random_stroke(const std::string& spec, KeySym& key) {
  std::vector<KeySym> modifiers;
  std::string rest = spec;
  for (;;) {
    const size_t plus = rest.find('+');
    if (plus == std::string::npos || plus + 1 == rest.size()) break;
    const std::string m = rest.substr(0, plus);
    modifiers.push_back(m == "ctrl" ? XK_Control_L : m == "shift" ? XK_Shift_L : XK_Alt_L);
    rest = rest.substr(plus + 1);
  }
  key = XStringToKeysym(rest.c_str());
  return modifiers;
}

// Gives the action to the window as a hand does (support/x11_press.h).
inline void random_give(Display* d, Window w, const trandomaction& a) {
  const std::vector<int>& p = a.points;
  if (a.verb == "click") {
    const unsigned button = a.words.empty() ? 1 : a.words[0] == "right" ? 3 : a.words[0] == "middle" ? 2 : 1;
    point_at(d, w, p[0], p[1]);
    XTestFakeButtonEvent(d, button, True, CurrentTime);
    XTestFakeButtonEvent(d, button, False, static_cast<unsigned long>(a.number));
    XSync(d, False);
  } else if (a.verb == "double") {
    double_click_at(d, w, p[0], p[1]);
  } else if (a.verb == "drag") {
    std::vector<std::pair<int, int>> points;
    for (size_t i = 0; i + 1 < p.size(); i += 2) points.emplace_back(p[i], p[i + 1]);
    KeySym key = NoSymbol;
    bool right = false;
    for (const std::string& word : a.words) {
      if (word.rfind("key=", 0) == 0) key = XStringToKeysym(word.substr(4).c_str());
      right = right || word == "right";
    }
    std::function<void()> held;
    if (key != NoSymbol || right)
      held = [&] {
        if (key != NoSymbol) {
          const KeyCode code = XKeysymToKeycode(d, key);
          XTestFakeKeyEvent(d, code, True, hand_hold_ms);
          XTestFakeKeyEvent(d, code, False, hand_hold_ms);
        }
        if (right) {
          XTestFakeButtonEvent(d, 3, True, hand_hold_ms);
          XTestFakeButtonEvent(d, 3, False, hand_hold_ms);
        }
      };
    drag_through(d, w, points, 6, held);
  } else if (a.verb == "wheel") {
    point_at(d, w, p[0], p[1]);
    const unsigned button = a.words[0] == "up" ? 4 : 5;
    for (int i = 0; i < a.number; ++i) {
      XTestFakeButtonEvent(d, button, True, i == 0 ? CurrentTime : drag_step_ms);
      XTestFakeButtonEvent(d, button, False, CurrentTime);
    }
    XSync(d, False);
  } else if (a.verb == "hover") {
    point_at(d, w, p[0], p[1]);
  } else if (a.verb == "keys") {
    for (const std::string& spec : a.words) {
      KeySym key = NoSymbol;
      const std::vector<KeySym> modifiers = random_stroke(spec, key);
      if (key != NoSymbol) key_stroke(d, key, modifiers);
    }
  } else if (a.verb == "type") {
    for (char c : a.words[0]) key_stroke(d, XStringToKeysym(std::string(1, c).c_str()));
  } else if (a.verb == "resize") {
    XResizeWindow(d, w, static_cast<unsigned>(std::max(p[0], 1)), static_cast<unsigned>(std::max(p[1], 1)));
    XSync(d, False);
  }
}

// ---- The session ----

class trandomsession {
 public:
  trandomsession(Display* display, const std::string& program, const std::string& home, const std::string& fenced,
                 const trandomplan& plan)
      : d(display), program(program), home(home), fenced(fenced), plan(plan) {}

  trandomresult run() {
    result.log = artifact_path(plan.name + ".log");
    result.picture = artifact_path(plan.name + ".png");
    result.errors = artifact_path(plan.name + "_stderr.txt");
    log_file = std::fopen(result.log.c_str(), "w");
    begin = std::chrono::steady_clock::now();
    std::vector<trandomaction> replayed;
    if (!plan.replay.empty() && !read_replay(replayed)) return result;
    note("random session seed=" + std::to_string(plan.seed) +
         (plan.replay.empty() ? "" : " replay=" + plan.replay) + " actions=" + std::to_string(plan.actions) +
         " seconds=" + std::to_string(plan.seconds) + " display=" + test_display());
    for (const trandomexclusion& e : random_excluded_keys) note(std::string("never drawn: ") + e.what + " (" + e.reason + ")");
    make_pictures();
    trandomgenerator draw(plan.seed);
    if (!start()) return finish();
    size_t next_replayed = 0;
    int64_t batch_from = 0;
    while (!out_of_plan(replayed, next_replayed)) {
      ++result.batches;
      batch_from = result.actions;
      const int size = plan.replay.empty() ? draw.batch_size() : replay_batch_size(replayed, next_replayed);
      for (int i = 0; i < size && !out_of_plan(replayed, next_replayed); ++i) {
        std::vector<trandomaction> actions;
        if (plan.replay.empty()) {
          int width = 0, height = 0;
          window_size(width, height);
          actions = draw.next(width, height, [&] { return title_bars(); });
        } else {
          actions = {replayed[next_replayed++]};
        }
        for (const trandomaction& a : actions) {
          log_action(a);
          random_give(d, run_.window, a);
          ++result.actions;
        }
      }
      if (plan.after_batch) plan.after_batch(run_.pid, result.batches);
      if (!probe(batch_from)) return finish();
    }
    note("session ended without a finding: " + std::to_string(result.actions) + " actions in " +
         std::to_string(result.batches) + " batches, " + std::to_string(result.restarts) + " restarts");
    keep_picture();
    end_program();
    return finish();
  }

 private:
  Display* d;
  std::string program, home, fenced;
  trandomplan plan;
  trandomresult result;
  tprogramrun run_;
  std::FILE* log_file = nullptr;
  std::chrono::steady_clock::time_point begin;
  std::vector<std::string> pictures;
  std::vector<int> replay_batches;  // the batch of each replayed action

  void note(const std::string& text) {
    if (!log_file) return;
    std::fprintf(log_file, "# %s\n", text.c_str());
    std::fflush(log_file);
  }
  void log_action(const trandomaction& a) {
    if (!log_file) return;
    std::fprintf(log_file, "seed=%llu index=%lld batch=%lld %s\n", static_cast<unsigned long long>(plan.seed),
                 static_cast<long long>(result.actions), static_cast<long long>(result.batches),
                 random_action_text(a).c_str());
    std::fflush(log_file);
  }
  double elapsed() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
  }
  bool out_of_plan(const std::vector<trandomaction>& replayed, size_t next) const {
    if (!plan.replay.empty()) return next >= replayed.size();
    if (plan.actions > 0 && result.actions >= plan.actions) return true;
    return plan.seconds > 0 && elapsed() >= static_cast<double>(plan.seconds);
  }

  // The actions of a log and the batch each was given in; a line without an action is skipped.
  bool read_replay(std::vector<trandomaction>& actions) {
    std::ifstream in(plan.replay);
    if (!in) {
      result.finding = "start";
      result.details = "cannot read the log " + plan.replay;
      return false;
    }
    std::string line;
    while (std::getline(in, line)) {
      const size_t batch = line.find(" batch=");
      if (line.empty() || line[0] == '#' || batch == std::string::npos) continue;
      const size_t text = line.find(' ', batch + 1);
      trandomaction a;
      if (text == std::string::npos || !random_action_from_text(line.substr(text + 1), a)) continue;
      actions.push_back(a);
      replay_batches.push_back(std::atoi(line.c_str() + batch + 7));
      // The seed the log was drawn from names the replay's findings.
      if (line.rfind("seed=", 0) == 0 && actions.size() == 1) plan.seed = std::strtoull(line.c_str() + 5, nullptr, 10);
    }
    return true;
  }
  // The replayed actions that were given in one batch, from the next one on.
  int replay_batch_size(const std::vector<trandomaction>& actions, size_t next) const {
    size_t end = next;
    while (end < actions.size() && replay_batches[end] == replay_batches[next]) ++end;
    return static_cast<int>(std::max<size_t>(end - next, 1));
  }

  // Two pictures of the home folder opened from the command line: a photo-sized one with a pattern
  // and a small one.
  void make_pictures() {
    for (const auto& [name, width, height] : {std::tuple{"photo.png", 320, 240}, std::tuple{"small.png", 48, 32}}) {
      std::vector<uint8_t> rgb(static_cast<size_t>(width) * height * 3);
      for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
          uint8_t* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
          p[0] = static_cast<uint8_t>(x * 255 / width);
          p[1] = static_cast<uint8_t>(y * 255 / height);
          p[2] = static_cast<uint8_t>(((x / 16 + y / 16) % 2) * 200);
        }
      const std::string path = home + "/" + name;
      write_rgb_png(path, width, height, rgb);
      pictures.push_back(path);
    }
  }

  // Starts the program with the pictures on its command line and waits for its main loop with an
  // image open; a failure to start is a finding of its own.
  bool start() {
    std::filesystem::create_directories(home + "/no-programs");
    std::filesystem::create_directories(home + "/tmp");
    const char* ubsan = std::getenv("UBSAN_OPTIONS");
    const std::vector<std::string> changes = {
        "PATH=" + home + "/no-programs", "TMPDIR=" + home + "/tmp", "XDG_RUNTIME_DIR",
        "CUPS_SERVER=" + home + "/no-printers",
        "UBSAN_OPTIONS=" + std::string(ubsan && *ubsan ? std::string(ubsan) + ":" : "") +
            "halt_on_error=1:print_stacktrace=1"};
    const char* fence = fenced.c_str();
    run_.in_child = [fence] {
      if (!confine_writes_to(fence)) {
        static const char text[] = "random session: the file system is not fenced\n";
        [[maybe_unused]] const ssize_t n = write(2, text, sizeof text - 1);
      }
    };
    const Window w = start_program_until(
        run_, d, program, home, [](const treadyreport& r) { return !r.modal && r.image != 0; },
        "the main loop with the pictures open", changes, pictures);
    if (w == 0) {
      if (run_.channel.closed && !ended("the start", true)) return false;
      result.finding = "start";
      result.details = "the program did not come up with its pictures open; it reported " +
                       report_text(run_.report()) + "\n" + run_.errors();
      return false;
    }
    if (run_.errors().find("not fenced") != std::string::npos) note("WARNING: the file system is not fenced");
    note("program started, pid " + std::to_string(run_.pid));
    return true;
  }

  static std::string report_text(const treadyreport& r) {
    std::ostringstream out;
    out << r;
    return out.str();
  }

  void window_size(int& width, int& height) {
    XWindowAttributes a{};
    XGetWindowAttributes(d, run_.window, &a);
    width = std::max(a.width, 1);
    height = std::max(a.height, 1);
  }

  std::vector<trandomtitlebar> title_bars() {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
    if (!window_rgb(d, run_.window, width, height, rgb)) return {};
    return random_title_bars(rgb, width, height);
  }

  bool keep_picture() {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
    return window_rgb(d, run_.window, width, height, rgb) && write_rgb_png(result.picture, width, height, rgb);
  }

  // The mark behind the batch, and the wait for its answer: false with the finding when the
  // program ended or did not answer.
  bool probe(int64_t batch_from) {
    send_ready_mark(d, run_.window, ++run_.marks);
    const int64_t mark = run_.marks;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(plan.probe_ms);
    for (;;) {
      for (const treadyreport& r : run_.channel.reports)
        if (r.mark >= mark) {
          run_.channel.reports.erase(run_.channel.reports.begin(), run_.channel.reports.end() - 1);
          return check_errors(batch_from);
        }
      const auto now = std::chrono::steady_clock::now();
      if (run_.channel.closed || now >= end) break;
      // A fatal error stops the reports while its box waits for the user: the box is closed as a
      // user closes it, and the program's end tells the rest.
      if (!random_fatal_line(run_.errors()).empty()) {
        wait_until(
            [&] {
              for (Window w : top_level_windows(d))
                if (window_title(d, w) == "Error") return true;
              return run_.channel.read(0) && run_.channel.closed;
            },
            plan.probe_ms);
        close_windows_titled(d, "Error");
        run_.wait_for_end("the close of the error box");
        break;
      }
      run_.channel.read(static_cast<int>(std::min<int64_t>(
          250, std::chrono::duration_cast<std::chrono::milliseconds>(end - now).count())));
    }
    if (run_.channel.closed) {
      if (!ended(batch_text(batch_from), false)) return false;
      return start();  // a clean end: the session goes on with a new program
    }
    result.finding = "hang";
    const bool kept = keep_picture();
    result.details = "seed " + std::to_string(plan.seed) + ": the program did not answer mark " +
                     std::to_string(mark) + " within " + std::to_string(plan.probe_ms / 1000) + " s after " +
                     batch_text(batch_from) + "; it last reported " + report_text(run_.report()) +
                     (kept ? "; its window: " + result.picture : "") + "\n" + stacks();
    note("FINDING: hang after " + batch_text(batch_from));
    return false;
  }

  // A sanitizer report while the program goes on (a report that does not halt it) is a finding too.
  bool check_errors(int64_t batch_from) {
    const std::string line = random_sanitizer_line(run_.errors());
    if (line.empty()) return true;
    result.finding = "sanitizer report";
    keep_picture();
    result.details = "seed " + std::to_string(plan.seed) + ": " + line + " after " + batch_text(batch_from) + "\n" +
                     run_.errors();
    note("FINDING: sanitizer report after " + batch_text(batch_from) + ": " + line);
    return false;
  }

  std::string batch_text(int64_t batch_from) const {
    return "batch " + std::to_string(result.batches) + " (actions " + std::to_string(batch_from) + " to " +
           std::to_string(result.actions - 1) + ")";
  }

  // The program has closed its report channel: its end. True for a clean end (noted; unless the
  // session asked for it, the caller starts the program again), false with the finding otherwise.
  bool ended(const std::string& when, bool asked) {
    int status = 0;
    const pid_t pid = run_.pid;
    if (pid > 0 && waitpid(pid, &status, 0) == pid) run_.pid = -1;
    else if (pid <= 0) status = run_.exit_code >= 0 ? run_.exit_code << 8 : SIGKILL;  // reaped before
    const std::string errors = run_.errors();
    const std::string finding = random_end_finding(status, errors);
    if (finding.empty()) {
      if (asked) {
        note("the program ended cleanly at " + when);
      } else {
        note("the program ended cleanly after " + when + " (an excluded command slipped through); started again");
        ++result.restarts;
      }
      return true;
    }
    result.finding = finding;
    std::string line = random_sanitizer_line(errors);
    if (line.empty()) line = random_fatal_line(errors);
    result.details = "seed " + std::to_string(plan.seed) + ": the program ended (" + random_status_text(status) +
                     ") after " + when + (line.empty() ? "" : ": " + line) + "\n" + errors;
    note("FINDING: " + finding + " after " + when + (line.empty() ? "" : ": " + line));
    return false;
  }

  // Every thread's stack of a program that does not answer, when a debugger is at hand.
  std::string stacks() {
    if (run_.pid <= 0 || find_executable("gdb").empty()) return "";
    const std::string out = home + "/stacks.txt";
    const std::string command = "timeout 60 gdb -p " + std::to_string(run_.pid) +
                                " -batch -ex 'thread apply all bt' >'" + out + "' 2>&1 </dev/null";
    if (std::system(command.c_str()) != 0) return "";
    const std::string text = read_file_bytes(out);
    note("stacks of the program:\n" + text);
    return "its threads:\n" + text;
  }
  static std::string find_executable(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string list = path ? path : "/usr/bin:/bin";
    for (size_t at = 0; at <= list.size();) {
      const size_t colon = std::min(list.find(':', at), list.size());
      const std::string candidate = list.substr(at, colon - at) + "/" + name;
      if (access(candidate.c_str(), X_OK) == 0) return candidate;
      at = colon + 1;
    }
    return "";
  }

  // The end of a session without a finding: the open menus and dialogs closed, Ctrl+Q, and each
  // question it brings (save the changes?) answered "No" by its letter, so that the end's own
  // checks (the leak report) run. A program that does not end by then is stopped.
  void end_program() {
    for (int i = 0; i < 6 && !run_.channel.closed; ++i) {
      key_stroke(d, XK_Escape);
      key_stroke(d, XK_Escape);
      key_stroke(d, XK_q, {XK_Control_L});
      probe_quietly();
      for (int answer = 0; answer < 4 && !run_.channel.closed; ++answer) {
        key_stroke(d, XK_n);
        probe_quietly();
      }
    }
    if (run_.channel.closed) {
      ended("the end of the session", true);
    } else {
      note("the program did not end at the end of the session; stopped");
    }
  }
  void probe_quietly() {
    send_ready_mark(d, run_.window, ++run_.marks);
    const int64_t mark = run_.marks;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(plan.probe_ms);
    while (!run_.channel.closed && std::chrono::steady_clock::now() < end) {
      if (!run_.channel.reports.empty() && run_.channel.reports.back().mark >= mark) return;
      run_.channel.read(100);
    }
  }

  trandomresult finish() {
    result.seed = plan.seed;
    result.seconds = elapsed();
    write_file_bytes(result.errors, run_.errors());
    if (!result.finding.empty()) keep_picture();
    run_.stop();
    if (log_file) std::fclose(log_file);
    log_file = nullptr;
    return result;
  }
};
