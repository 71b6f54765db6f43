// The real program on the test display: from a fresh home folder it starts (without mapping the
// camera-raw decoder), shows its desktop and top bar in a window titled "Gavro Atelier" and ends on Ctrl+Q with exit code 0, writing its
// settings without disturbing the user's own lines and leaving no temporary files; each file it
// cannot start without ends the start-up with its own text in the error box; a catalogue chosen by
// "Locale" translates what it shows. Each run uses a copy of the built program folder.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "os/background_job.h"
#include "support/program_session.h"
#include "support/ci_requirements.h"

namespace {

// The real program, as its entry starts it.
class ProgramRun : public ProgramTest {};

// The lines of a text file, each with the line end it had.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    const size_t end = text.find('\n', start);
    const size_t next = end == std::string::npos ? text.size() : end + 1;
    lines.push_back(text.substr(start, next - start));
    start = next;
  }
  return lines;
}

}  // namespace

TEST_F(ProgramRun, StartsFromAFreshHomeShowsItsDesktopAndEndsOnCtrlQ) {
  tprogramrun run;
  const Window w = start_and_wait(run);
  ASSERT_NE(w, 0u);
  EXPECT_EQ(window_title(session.display, w), "Gavro Atelier");
  // The camera-raw decoder (and its OpenMP runtime) waits for the first raw file.
  const std::string maps = read_file_bytes("/proc/" + std::to_string(run.pid) + "/maps");
  EXPECT_NE(maps.find("libSDL"), std::string::npos) << "the list names the program's libraries";
  EXPECT_EQ(maps.find("/libraw"), std::string::npos);
  EXPECT_EQ(maps.find("/libgomp"), std::string::npos);
  const std::string report = run.errors();
  const size_t at = report.find(first_pass_report);
  RecordProperty("startup", report.substr(at, report.find('\n', at) - at));
  std::printf("%s", report.c_str());

  int width = 0, height = 0;
  std::vector<uint8_t> rgb;
  ASSERT_TRUE(window_rgb(session.display, w, width, height, rgb));
  EXPECT_TRUE(write_rgb_png(artifact_path("startup_desktop.png"), width, height, rgb));
  auto pixel = [&](int x, int y) {
    const uint8_t* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
    return (p[0] << 16) | (p[1] << 8) | p[2];
  };
  for (int x : {0, width / 2, width - 1}) EXPECT_EQ(pixel(x, 18), 0) << "the top bar's black line at x " << x;
  // Right of the menu titles, left of the language box.
  const int face_x = width * 3 / 4;
  EXPECT_EQ(pixel(face_x, 9), pixel(face_x + 40, 9)) << "the top bar's face";
  EXPECT_NE(pixel(face_x, 9), pixel(face_x, 18));
  EXPECT_EQ(pixel(width / 2, height / 2), pixel(width - 40, 60)) << "the splash is gone from the desktop";

  EXPECT_TRUE(std::filesystem::exists(user_configuration())) << "the first start makes the user's copy";
  quit_with_ctrl_q(run, w);
}

TEST_F(ProgramRun, AnOrdinaryEndLeavesNoTemporaryFilesBehind) {
  const std::string runtime = dir.file("runtime");
  std::filesystem::create_directories(runtime);
  const char* before = std::getenv("XDG_RUNTIME_DIR");
  const std::string kept = before ? before : "";
  setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
  tprogramrun run;
  const Window w = start_and_wait(run);
  if (before) setenv("XDG_RUNTIME_DIR", kept.c_str(), 1);
  else unsetenv("XDG_RUNTIME_DIR");
  ASSERT_NE(w, 0u);
  // While it runs, its private folder holds the swap file.
  const std::string own = "gavro-" + std::to_string(run.pid) + "-";
  int swap_files = 0;
  for (const auto& folder : std::filesystem::directory_iterator(runtime)) {
    if (folder.path().filename().string().rfind(own, 0) != 0) continue;
    for (const auto& file : std::filesystem::directory_iterator(folder.path()))
      swap_files += file.path().filename().string().rfind("g32_", 0) == 0;
  }
  EXPECT_EQ(swap_files, 1);
  quit_with_ctrl_q(run, w);
  EXPECT_TRUE(std::filesystem::is_empty(runtime));
}

TEST_F(ProgramRun, ExitWritesTheSettingsAndKeepsTheUsersOwnLines) {
  // The user's file: the shipped one with a key added by hand in the middle.
  std::filesystem::create_directories(home + "/.config/Gavro Atelier");
  std::vector<std::string> lines = lines_of(read_file_bytes(program + "/win32.ini"));
  ASSERT_GT(lines.size(), 20u);
  const size_t own_line = 10;
  lines.insert(lines.begin() + own_line, "MyOwnNote=kept as I wrote it\r\n");
  std::string text;
  for (const std::string& line : lines) text += line;
  write_file_bytes(user_configuration(), text);

  tprogramrun run;
  const Window w = start_and_wait(run);
  ASSERT_NE(w, 0u);
  quit_with_ctrl_q(run, w);

  const std::vector<std::string> written = lines_of(read_file_bytes(user_configuration()));
  ASSERT_GT(written.size(), own_line);
  EXPECT_EQ(written[own_line], "MyOwnNote=kept as I wrote it\r\n");
  for (const std::string& line : written)
    EXPECT_TRUE(line.size() >= 2 && line.substr(line.size() - 2) == "\r\n") << "line without CR LF: " << line;
  bool next_tip = false;
  for (const std::string& line : written) next_tip = next_tip || line == "ActiveTip=2\r\n";
  EXPECT_TRUE(next_tip) << "the settings were written at exit (the next tip is stored)";
}

// The placements of tool windows that the user moved in an earlier run come back unchanged through
// two exits and starts, although each start reads them before its skin (whose frame is 5 pixels
// high at the top) is loaded: the file selector and the navigator as closed windows, the Tools
// window, which is always open on every workspace (0), and the Layers window, open and docked on
// workspace 3, through the window table; docked and undocked windows go the same way (see
// tests/app/ui/window_geometry_test.cpp).
TEST_F(ProgramRun, StoredPlacementsComeBackUnchangedThroughExitAndStart) {
  const std::map<std::string, std::string> stored = {
      {"FileManager", "01000700050047003000"},  // the file selector, moved
      {"ToolWindow", "00100120100006905570"},
      {"NavigatorWindow", "01007400030101503900"},
      {"LayerWindow", "03103000120050004001"},  // the Layers window, open and docked
      {"ZoomWindow", "01106000100076002500"},   // Quick Zoom, open
      {"ClipboardWindow", "01101000500030007001"},  // the clipboard window, open and docked
  };
  write_user_settings(stored);

  for (int run_number = 1; run_number <= 2; ++run_number) {
    SCOPED_TRACE("run " + std::to_string(run_number));
    tprogramrun run;
    const Window w = start_and_wait(run);
    ASSERT_NE(w, 0u);
    quit_with_ctrl_q(run, w);
    const std::string written = read_file_bytes(user_configuration());
    for (const auto& [key, value] : stored)
      EXPECT_NE(written.find("\n" + key + "=" + value + "\r\n"), std::string::npos)
          << key << " should still be " << value << ", the file has: "
          << written.substr(written.find("\n" + key + "="), key.size() + 22);
  }
}

// A Quick Zoom window and a clipboard window that were open at the last exit open again at their
// places: their rectangles on the screen differ from the same start with both stored as closed.
TEST_F(ProgramRun, WindowsOpenAtTheLastExitOpenAgainAtTheirPlaces) {
  struct tplace {
    const char* key;
    const char* closed;
    int x1, y1, x2, y2;
  };
  const tplace places[] = {{"ZoomWindow", "01006000100076002500", 600, 100, 760, 250},
                           {"ClipboardWindow", "01001000500030007000", 100, 500, 300, 700}};
  std::vector<uint8_t> screens[2];
  int width = 0, height = 0;
  for (int open = 0; open <= 1; ++open) {
    std::map<std::string, std::string> stored;
    for (const tplace& p : places) {
      std::string value = p.closed;
      if (open) value[2] = '1';
      stored[p.key] = value;
    }
    write_user_settings(stored);
    tprogramrun run;
    const Window w = start_and_wait(run);
    ASSERT_NE(w, 0u);
    ASSERT_TRUE(window_rgb(session.display, w, width, height, screens[open]));
    if (open) {
      EXPECT_TRUE(write_rgb_png(artifact_path("startup_reopened_windows.png"), width, height, screens[1]));
    }
    quit_with_ctrl_q(run, w);
  }
  for (const tplace& p : places) {
    int changed = 0;
    for (int y = p.y1; y < p.y2; ++y)
      for (int x = p.x1; x < p.x2; ++x) {
        const size_t i = (static_cast<size_t>(y) * width + x) * 3;
        changed += screens[0][i] != screens[1][i] || screens[0][i + 1] != screens[1][i + 1] ||
                   screens[0][i + 2] != screens[1][i + 2];
      }
    EXPECT_GT(changed, (p.x2 - p.x1) * (p.y2 - p.y1) / 4) << p.key << " did not open again";
  }
}

// ---- Start-up failures ----

struct tfatalcase {
  const char* name;
  const char* removed;  // in the program folder
  const char* text;     // the start of the error box's text
};

void PrintTo(const tfatalcase& c, std::ostream* out) { *out << c.name; }

class FatalStartup : public ProgramRun, public ::testing::WithParamInterface<tfatalcase> {};

// Waits for the error box, closes it as a user does and expects the program to end with code 1
// and the text on standard error.
void expect_fatal_end(tprogramrun& run, Display* display, const std::string& text) {
  const bool shown = wait_until(
      [&] {
        for (Window w : top_level_windows(display))
          if (window_title(display, w) == "Error") return true;
        return run.ended();
      },
      program_wait_ms);
  EXPECT_TRUE(shown) << "no error box; the program wrote:\n" << run.errors();
  close_windows_titled(display, "Error");
  ASSERT_TRUE(run.wait_for_end("the error box's close"));
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_NE(run.errors().find(text), std::string::npos) << "expected \"" << text << "\"; the program wrote:\n" << run.errors();
}

TEST_P(FatalStartup, EndsWithItsOwnText) {
  if (std::string(GetParam().removed) == "win32.ini" && std::filesystem::exists("/etc/gavro.ini"))
    GTEST_SKIP() << "this machine has a system-wide configuration";
  std::filesystem::remove(program + "/" + GetParam().removed);
  tprogramrun run;
  ASSERT_TRUE(run.start(program, home));
  expect_fatal_end(run, session.display, GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    MissingFiles, FatalStartup,
    ::testing::Values(tfatalcase{"Configuration", "win32.ini", "Error loading configuration from win32.ini"},
                      tfatalcase{"InterfaceFont", "unicx86.dat", "Cannot load unicode data from"},
                      tfatalcase{"Splash", "splash.dat", "Error initializing splash image in"},
                      tfatalcase{"Skin", "Skins/Default/skin.ini",
                                 "There was an error loading Skin definition file from"}),
    [](const ::testing::TestParamInfo<tfatalcase>& info) { return std::string(info.param.name); });

// ---- The interface language ----

TEST_F(ProgramRun, CatalogueChosenByLocaleTranslatesWhatTheProgramShows) {
  if (missing_tool("msgfmt")) GTEST_SKIP() << "msgfmt is not installed";
  std::filesystem::create_directories(program + "/Locale");
  write_file_bytes(dir.file("xx.po"),
                   "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n\n"
                   "msgid \"Error initializing splash image in \\\"%s\\\".\"\n"
                   "msgstr \"Das Startbild in \\\"%s\\\" fehlt.\"\n");
  const std::string command = "msgfmt -o '" + program + "/Locale/xx.mo' '" + dir.file("xx.po") + "'";
  ASSERT_EQ(std::system(command.c_str()), 0);
  std::string settings = read_file_bytes(program + "/win32.ini");
  const size_t at = settings.find("Locale=\r\n");
  ASSERT_NE(at, std::string::npos);
  settings.replace(at, 9, "Locale=xx\r\n");
  write_file_bytes(program + "/win32.ini", settings);
  std::filesystem::remove(program + "/splash.dat");

  tprogramrun run;
  ASSERT_TRUE(run.start(program, home));
  expect_fatal_end(run, session.display, "Das Startbild in \"" + program + "\" fehlt.");
}

namespace {

// Processor time the process used so far (user and system), in seconds.
double process_cpu_seconds(pid_t pid) {
  const std::string stat = read_file_bytes("/proc/" + std::to_string(pid) + "/stat");
  const size_t name_end = stat.rfind(')');
  if (name_end == std::string::npos) return -1;
  std::istringstream fields(stat.substr(name_end + 2));
  std::string field;
  unsigned long long user = 0, system = 0;
  for (int i = 3; i <= 15 && fields >> field; ++i) {  // fields 14 and 15 are utime and stime
    if (i == 14) user = std::stoull(field);
    if (i == 15) system = std::stoull(field);
  }
  return static_cast<double>(user + system) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// Whether a thread of the process carries the name.
bool process_has_thread_named(pid_t pid, const std::string& name) {
  std::error_code error;
  for (const auto& task : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
    std::string comm = read_file_bytes(task.path().string() + "/comm");
    if (!comm.empty() && comm.back() == '\n') comm.pop_back();
    if (comm == name) return true;
  }
  return false;
}

}  // namespace

// Nobody touches the program for forty of its ticks (ten seconds): it sleeps in the window system's
// queue, woken only by its own 250 ms ticks, and uses next to no processor time. A resource bound,
// not a speed test: a program that polled would use a good part of the time, and one that woke
// more often than its ticks would report its forty passes long before.
TEST_F(ProgramRun, IdleForTenSecondsUsesAlmostNoProcessorTime) {
  tprogramrun run;
  const Window w = start_and_wait(run);
  ASSERT_NE(w, 0u);
  // The start-up's one-time jobs (the scanner list, the colour engine's transforms) start when the
  // loop wakes after its first frame, as it does for a mark, and go on on threads of their own; the
  // idle time counts from their end.
  ASSERT_TRUE(run.settle("a mark after the first frame"));
  ASSERT_TRUE(wait_until([&] { return !process_has_thread_named(run.pid, background_job_thread_name); }))
      << "the start-up's jobs did not end";
  const double before = process_cpu_seconds(run.pid);
  ASSERT_GE(before, 0.0);
  const auto began = std::chrono::steady_clock::now();
  const int64_t first = run.report().pass;
  ASSERT_TRUE(run.wait_for([&](const treadyreport& r) { return r.pass >= first + 40; }, "forty idle passes"));
  const double used = process_cpu_seconds(run.pid) - before;
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
  std::printf("idle for %.1f s: %.3f s of processor time\n", seconds, used);
  RecordProperty("idle_cpu_seconds", std::to_string(used));
  EXPECT_GE(seconds, 40 * 0.25 * 0.8) << "a pass per tick, not more";
  EXPECT_LT(used, 0.5);
  run.quit_with_ctrl_q();
}
