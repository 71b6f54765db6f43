// The random session's parts that need no program: every drawn action reads back from its log
// line as it was drawn (a replay gives the same input), the excluded strokes and the menu walks
// that would reach Exit are never drawn, and how a program's end is judged.
#include <gtest/gtest.h>

#include <signal.h>

#include <string>
#include <vector>

#include "random_session_actions.h"
#include "random_session_findings.h"

namespace {

std::vector<trandomtitlebar> two_bars() { return {{60, 0, 62}, {300, 800, 1000}}; }

}  // namespace

TEST(RandomSessionActions, EveryDrawnActionReadsBackFromItsLineAndNoneIsExcluded) {
  int walks = 0, held_extras = 0;
  for (uint64_t seed : {1u, 104u, 9999u}) {
    trandomgenerator draw(seed);
    for (int i = 0; i < 5000; ++i) {
      for (const trandomaction& a : draw.next(1024, 768, two_bars)) {
        const std::string line = random_action_text(a);
        trandomaction back;
        ASSERT_TRUE(random_action_from_text(line, back)) << line;
        back.why = a.why;
        ASSERT_EQ(random_action_text(back), line);
        // A tool's drag may hold a key typed and a right click at its end.
        if (a.verb == "drag" && !a.words.empty()) ++held_extras;
        if (a.verb != "keys") continue;
        for (const std::string& spec : a.words) ASSERT_FALSE(random_key_excluded(spec)) << line;
        // A walk into the File menu, opened by its letter or reached by Right from another menu,
        // stops short of its last item.
        int downs = 0;
        bool in_file = false;
        for (const std::string& spec : a.words) {
          if (spec == "alt+f" || spec == "Right") in_file = true, downs = 0;
          if (spec == "Down") ++downs;
          if (spec == "Return" && in_file) {
            ++walks;
            EXPECT_LE(downs, random_file_menu_downs) << line;
          }
        }
      }
    }
  }
  EXPECT_GT(walks, 100) << "the walks were drawn";
  EXPECT_GT(held_extras, 100) << "drags with a key or a right click at their end were drawn";
}

TEST(RandomSessionActions, ALineWithoutAnActionIsNotReadAsOne) {
  trandomaction a;
  for (const char* line : {"", "click 10", "drag 1 2 3", "wheel 1 2 up", "keys", "fly 1 2"})
    EXPECT_FALSE(random_action_from_text(line, a)) << line;
  ASSERT_TRUE(random_action_from_text("click 5 6 right hold=40  # menu bar", a));
  EXPECT_EQ(a.points, (std::vector<int>{5, 6}));
  EXPECT_EQ(a.words, std::vector<std::string>{"right"});
  EXPECT_EQ(a.number, 40);
}

TEST(RandomSessionFindings, AnEndIsJudgedByItsStatusAndTheProgramsErrors) {
  struct tcase {
    int status;
    const char* errors;
    const char* finding;
  };
  const tcase cases[] = {
      {0, "start-up took 80 ms\n", ""},
      {3 << 8, "", "exit code 3"},
      {SIGSEGV, "", "crash"},
      {SIGABRT, "", "crash"},
      {216 << 8, "Gavro Atelier - Error: Segmentation fault.\n  0x00401000h in gavro+0x1000\n", "crash"},
      {1 << 8, "==7==ERROR: AddressSanitizer: global-buffer-overflow on address", "sanitizer report"},
      {23 << 8, "==7==ERROR: LeakSanitizer: detected memory leaks", "sanitizer report"},
      {1 << 8, "src/x.cpp:53:7: runtime error: signed integer overflow", "sanitizer report"},
      {0, "src/x.cpp:53:7: runtime error: signed integer overflow", "sanitizer report"},
  };
  for (const tcase& c : cases) EXPECT_EQ(random_end_finding(c.status, c.errors), c.finding) << c.errors;
  EXPECT_EQ(random_sanitizer_line("a\nsrc/x.cpp:1:2: runtime error: shift\nb"), "src/x.cpp:1:2: runtime error: shift");
}
