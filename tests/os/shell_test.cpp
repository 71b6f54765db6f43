// The desktop shell (on Linux): xdg-open with an argument vector, only for http, https, ftp,
// mailto and file links, never through a shell; the wallpaper through the desktop's setting tool.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "os/shell.h"
#include "os/spawn.h"
#include "support/tempdir.h"
#include "support/wait.h"
#include "support/kept_globals.h"

namespace {

// Tests opening links and files, starting programs and setting the wallpaper, partly with recorded
// starts and partly with real processes. In the Shell tests record_spawn stands in
// shell_spawn_hook, so each argument vector ends up in this list and nothing runs. The other tests
// mostly point PATH at folders of fake scripts that write their arguments to a file. shell_execute
// returns more than 32 when the start worked and an error code otherwise. The hook, this list and
// PATH belong to the whole process, so a change reaches later tests unless it is undone.
std::vector<std::vector<std::string>> started;

// The hook returns 0 for success or an errno value, which shell_execute turns into its own result
// code.
int record_spawn(const std::vector<std::string>& argv) {
  started.push_back(argv);
  return 0;
}

// Clears the shared list before each test, since entries would otherwise carry over, and takes the
// hook out afterwards so that later tests start real programs.
class Shell : public ::testing::Test {
 protected:
  ttempdir dir;
  void SetUp() override {
    started.clear();
    shell_spawn_hook = record_spawn;
  }
  void TearDown() override { shell_spawn_hook = nullptr; }
};

// A stand-in for xdg-open that writes each argument on a line of its own.
void fake_program(const std::string& folder, const std::string& name, const std::string& out) {
  // The quoted $@ keeps each argument whole, so an argument with spaces still takes one line. The
  // output path stands in single quotes and must not contain one itself.
  std::string script = "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" + out + "'\n";
  write_file_bytes(folder + "/" + name, script);
  chmod((folder + "/" + name).c_str(), 0755);
}

}  // namespace

TEST_F(Shell, WebLinksGoToXdgOpenAsOneArgument) {
  const std::string url = "https://example.com/gallery?a=1;b=$(id)&c=`id`|x";
  EXPECT_GT(shell_execute(url, "", shell_mode_open), 32);
  ASSERT_EQ(started.size(), 1u);
  ASSERT_EQ(started[0].size(), 2u);
  EXPECT_EQ(started[0][0].substr(started[0][0].rfind('/')), "/xdg-open");
  EXPECT_EQ(started[0][0][0], '/') << "an absolute program path, no shell";
  EXPECT_EQ(started[0][1], url) << "metacharacters reach xdg-open untouched";
  EXPECT_GT(shell_execute("HTTP://Example.com/", "ignored parameters", shell_mode_open), 32);
  // The scheme is recognised in any letter case, but the link is passed on as typed.
  EXPECT_EQ(started.back()[1], "HTTP://Example.com/");
  EXPECT_EQ(started.back().size(), 2u) << "parameters have no place in xdg-open";
}

TEST_F(Shell, MailAndFtpLinksGoToXdgOpenAsOneArgument) {
  for (const char* link : {"mailto:someone@example.com", "MAILTO:a@b.org?subject=Gallery%20ready&body=x;y",
                           "mailto:?subject=hi", "ftp://ftp.example.com/pub/file.zip", "FTP://user@host/"}) {
    started.clear();
    EXPECT_GT(shell_execute(link, "", shell_mode_open), 32) << link;
    ASSERT_EQ(started.size(), 1u) << link;
    // The program path is taken from the result itself, so this pins down only the link and the
    // count of two arguments.
    EXPECT_EQ(started[0], (std::vector<std::string>{started[0][0], link})) << "the link as it is";
  }
}

TEST_F(Shell, OtherSchemesAndOddTextsAreRefused) {
  // The refused texts include links with nothing after the scheme, without a host, or with blanks
  // or control characters, as well as other schemes and relative paths. A leading dash could be
  // read as an option by the started program, and %00 would decode to a null character inside a
  // path.
  for (const char* bad : {"mailto:", "mailto:a b@example.com", "mailto:a@b\n", "ftp://", "ftp:///pub",
                          "ftp://exa mple.com/", "javascript:alert(1)", "smb://server/share", "gavro.hlp", "docs/index.html", "C:\\Gavro\\help.htm",
                          "-e xterm", "http://", "https:///path", "http://exa mple.com/", "http://x.com/\n",
                          "http://x.com/\x7f", "", "file:relative", "file://remotehost/etc/passwd",
                          "file:///tmp/%00x"}) {
    EXPECT_EQ(shell_execute(bad, "", shell_mode_open), shell_not_supported) << bad;
  }
  EXPECT_TRUE(started.empty()) << "nothing refused was started";
}

TEST_F(Shell, FilePathsBecomeEncodedFileLinks) {
  std::string page = dir.file("My Gallery #1 (100%).html");
  write_file_bytes(page, "<html></html>");
  EXPECT_GT(shell_execute(page, "", shell_mode_open), 32);
  ASSERT_EQ(started.size(), 1u);
  // Space, #, %, and the parentheses are percent-encoded. A bare # would start a fragment and cut
  // the file name short, and a bare % would look like the start of an escape.
  std::string want = "file://" + dir.path + "/My%20Gallery%20%231%20%28100%25%29.html";
  EXPECT_EQ(started[0][1], want);
  // The same file given as a link is passed as it is.
  EXPECT_GT(shell_execute(want, "", shell_mode_open), 32);
  EXPECT_EQ(started.back()[1], want);
  // localhost means this machine, unlike the remotehost link refused in the test above.
  EXPECT_GT(shell_execute("file://localhost" + dir.path + "/My%20Gallery%20%231%20%28100%25%29.html", "", 1), 32);
}

TEST_F(Shell, MissingFilesAreReportedNotStarted) {
  EXPECT_EQ(shell_execute(dir.file("missing.html"), "", shell_mode_open), shell_file_not_found);
  // The link form is checked for existence too, so it has to be turned back into a path before
  // anything starts.
  EXPECT_EQ(shell_execute("file://" + dir.file("missing.html"), "", shell_mode_open), shell_file_not_found);
  EXPECT_TRUE(started.empty());
}

TEST_F(Shell, LauncherFilesAreNeverOpened) {
  write_file_bytes(dir.file("evil.desktop"), "[Desktop Entry]\nExec=xterm\n");
  EXPECT_EQ(shell_execute(dir.file("evil.desktop"), "", shell_mode_open), shell_not_supported);
  // No file of this upper-case name was written, yet the answer is not shell_file_not_found: the
  // ending is judged first, and in any letter case.
  EXPECT_EQ(shell_execute("file://" + dir.file("evil.DESKTOP"), "", shell_mode_open), shell_not_supported);
  EXPECT_TRUE(started.empty());
}

TEST_F(Shell, ModesWithoutCounterpartAreNotSupported) {
  write_file_bytes(dir.file("a.txt"), "x");
  // The file exists, so it is the mode that is refused here, not the path.
  EXPECT_EQ(shell_execute(dir.file("a.txt"), "", shell_mode_print), shell_not_supported);
  EXPECT_EQ(shell_execute("/bin/sh", "-c id", shell_mode_run), shell_not_supported);
  EXPECT_TRUE(started.empty());
  EXPECT_GT(shell_execute(dir.path, "", shell_mode_explore), 32) << "a folder opens in the file manager";
  EXPECT_GT(shell_execute(dir.file("a.txt"), "", 0), 32) << "the default verb opens";
}

TEST_F(Shell, SpawnFailureIsAnErrorResult) {
  // An errno value from the hook decides the result: ENOENT becomes shell_file_not_found, EACCES
  // shell_access_denied.
  shell_spawn_hook = [](const std::vector<std::string>&) { return ENOENT; };
  EXPECT_EQ(shell_execute("https://example.com/", "", 1), shell_file_not_found);
  shell_spawn_hook = [](const std::vector<std::string>&) { return EACCES; };
  EXPECT_EQ(shell_execute("https://example.com/", "", 1), shell_access_denied);
}

TEST(ShellReal, RunsXdgOpenFromPathWithTheArgumentVector) {
  const tkeptenvironment kept({"PATH"});
  ttempdir bin, work;
  std::string out = work.file("args.txt");
  fake_program(bin.path, "xdg-open", out);
  // A relative PATH entry holding another xdg-open must never be used.
  ttempdir rel;
  fake_program(rel.path, "xdg-open", work.file("wrong.txt"));
  // Makes the "." entry of PATH mean the folder with the wrong xdg-open. It comes first in PATH,
  // so an ordinary search would pick that one.
  ASSERT_EQ(chdir(rel.path.c_str()), 0);
  setenv("PATH", (std::string(".:") + bin.path).c_str(), 1);
  shell_spawn_hook = nullptr;
  // A shell would run touch after the semicolon and create pwned. ${IFS} stands for the blank,
  // because a link with a real space would be refused before anything started.
  const std::string url = "https://example.com/?q=a;touch${IFS}" + work.file("pwned") + "&x=$(id)";
  EXPECT_GT(shell_execute(url, "", shell_mode_open), 32);
  // Cleared so that the ECHILD checked below can only come from this waitpid call.
  errno = 0;
  EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1) << "xdg-open is no child of ours: nothing to reap";
  EXPECT_EQ(errno, ECHILD);
  // The detached program finishes on its own; wait for its output.
  wait_until([&] { return read_file_bytes(out) == url + "\n"; });
  EXPECT_EQ(read_file_bytes(out), url + "\n");
  // Checked only once the program has written its output; before that, a missing file would prove
  // nothing.
  EXPECT_FALSE(file_exists_at(work.file("pwned"))) << "no shell ever saw the link";
  EXPECT_FALSE(file_exists_at(work.file("wrong.txt"))) << "relative PATH entries are skipped";
}

TEST(ShellReal, NoXdgOpenMeansNotSupported) {
  const tkeptenvironment kept({"PATH"});
  ttempdir empty;
  setenv("PATH", empty.path.c_str(), 1);
  shell_spawn_hook = nullptr;
  // A failed search for xdg-open gives shell_not_supported, whereas ENOENT from the start itself
  // gives shell_file_not_found.
  EXPECT_EQ(shell_execute("https://example.com/", "", shell_mode_open), shell_not_supported);
}

TEST(Spawn, DetachedAndWaitedPrograms) {
  const tkeptenvironment kept({"PATH"});
  // Even for a detached program, a failed start reaches the caller as an errno value. Relative
  // paths and an empty vector are refused with EINVAL.
  EXPECT_EQ(spawn_detached({"/nonexistent/program"}), ENOENT);
  EXPECT_EQ(spawn_detached({"relative"}), EINVAL);
  EXPECT_EQ(spawn_detached({}), EINVAL);
  std::string out;
  int status = 0;
  ASSERT_EQ(run_program({"/bin/echo", "a b", "$HOME"}, &out, &status), 0);
  // $HOME comes back unexpanded and the argument with a space stays whole, so no shell took part.
  EXPECT_EQ(out, "a b $HOME\n");
  EXPECT_EQ(status, 0);
  // A non-zero exit code is not a failure of run_program: it returns 0 and passes the 3 through
  // status. The output pointer may be null.
  ASSERT_EQ(run_program({"/bin/sh", "-c", "exit 3"}, nullptr, &status), 0);
  EXPECT_EQ(status, 3);
  EXPECT_NE(run_program({"/nonexistent/program"}, &out, &status), 0);
  ttempdir d;
  fake_program(d.path, "tool", d.file("o.txt"));
  // The relative entry is skipped and the search goes on to the next one.
  setenv("PATH", ("relative:" + d.path).c_str(), 1);
  EXPECT_EQ(find_program("tool"), d.file("tool"));
  EXPECT_EQ(find_program("no-such-tool"), "");
  EXPECT_EQ(find_program("/bin/sh"), "") << "names with '/' are not searched";
}

// The desktop's setting tools, faked on $PATH: each writes its arguments, one a line, and prints
// what a real one would answer.
TEST(Wallpaper, TheDesktopToolGetsAnArgumentVector) {
  const char* old_path = std::getenv("PATH");
  // Copied because setenv may invalidate the pointer that getenv returned.
  const std::string kept = old_path ? old_path : "";
  ttempdir d;
  auto tool = [&](const std::string& name, const std::string& answer) {
    // The answer is placed inside double quotes in the script, so it must not contain a double
    // quote, a dollar sign or a backtick.
    std::string script = "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" + d.file(name + ".txt") +
                         "'\nprintf '%s\\n' \"" + answer + "\"\n";
    write_file_bytes(d.file(name), script);
    chmod(d.file(name).c_str(), 0755);
  };
  // Each run overwrites the tool's file, so this gives the arguments of the latest call only.
  auto args = [&](const std::string& name) { return read_file_bytes(d.file(name + ".txt")); };
  // With this folder as the whole PATH, a tool is found only once the test has created it,
  // whatever the machine has installed.
  setenv("PATH", d.path.c_str(), 1);
  EXPECT_FALSE(wallpaper_supported());
  EXPECT_FALSE(set_wallpaper("/tmp/x.bmp")) << "no tool: not supported";
  EXPECT_TRUE(get_wallpaper().empty());

  tool("xfconf-query", "/home/u/My Pictures/sea.png");
  EXPECT_TRUE(wallpaper_supported());
  const std::string odd = "/tmp/a b;$(id)'.bmp";
  EXPECT_TRUE(set_wallpaper(odd));
  EXPECT_EQ(args("xfconf-query"),
            "-c\nxfce4-desktop\n-p\n/backdrop/screen0/monitor0/workspace0/last-image\n-s\n" + odd + "\n");
  EXPECT_EQ(get_wallpaper().view(), "/home/u/My Pictures/sea.png");

  tool("gsettings", "'file:///home/u/My%20Pictures/sea.png'");
  EXPECT_TRUE(set_wallpaper(odd));
  EXPECT_EQ(args("gsettings"), "set\norg.gnome.desktop.background\npicture-uri\n" + file_uri(odd) + "\n")
      << "gsettings first, the path as one file: link";
  // The answer of gsettings is a quoted file link, so the quotes and the scheme are removed and
  // %20 is decoded. xfconf-query gave the same path in plain form.
  EXPECT_EQ(get_wallpaper().view(), "/home/u/My Pictures/sea.png");
  EXPECT_EQ(args("gsettings"), "get\norg.gnome.desktop.background\npicture-uri\n");
  // A relative path is refused although a tool is now available.
  EXPECT_FALSE(set_wallpaper("relative.bmp"));

  tool("gsettings", "''");
  // xfconf-query is still there and would name a picture, but the empty answer from gsettings is
  // final.
  EXPECT_TRUE(get_wallpaper().empty()) << "no wallpaper set";
  setenv("PATH", kept.c_str(), 1);
}
