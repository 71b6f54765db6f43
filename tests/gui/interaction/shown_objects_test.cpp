// Painting, clicking and hovering see the same objects: over one stream of nested title tabs,
// pages and sub-pages (some of them greyed), the painter paints, a click at each object's centre
// reaches and the hover tracking finds exactly the objects that show; a docked window shows none.
#include <set>
#include <string>

#include "gui/controls/object_fixture.h"
#include "gui/interaction/hover.h"

namespace {

// One object of the dialog: a paint area, a click area and a cursor procedure over one rectangle
// (relative to the object area). Every object has a width of its own, which names it to the
// procedures, whatever the drawing target's origin.
struct tprobe {
  char name;
  int32_t x1, y1, width;
};
constexpr int32_t probe_height = 20;

constexpr tprobe shown_probes[] = {
    {'A', 10, 30, 50},   // before the first title tab: always shows
    {'B', 10, 70, 51},   // tab One
    {'C', 110, 70, 52},  // tab One, page 1
    {'D', 210, 70, 53},  // tab One, page 1, sub-page 1
    {'E', 210, 70, 54},  // tab One, page 1, sub-page 2 (where sub-page 1 is)
    {'F', 110, 110, 55}, // tab One, page 1, after its sub-pages
    {'G', 110, 70, 56},  // tab One, page 2 (where page 1 is)
    {'H', 210, 70, 57},  // tab One, page 2, sub-page 1
    {'I', 10, 150, 58},  // tab One, after its pages
    {'J', 10, 70, 59},   // tab Two (where B is)
    {'K', 110, 70, 60},  // tab Two, page 1
    {'L', 210, 70, 61},  // tab Two, page 1, sub-page 2
};

char name_of(int32_t x1, int32_t x2) {
  for (const tprobe& p : shown_probes)
    if (x2 - x1 == p.width) return p.name;
  return '?';
}

const tprobe& probe(char name) {
  for (const tprobe& p : shown_probes)
    if (p.name == name) return p;
  return shown_probes[0];
}

// What each reader saw, by object name.
std::string painted, clicked, hovered;
bool painting_counts = false;

void seen_painted(int32_t x1, int32_t, int32_t x2, int32_t) {
  if (painting_counts) painted += name_of(x1, x2);
}
void seen_clicked(int32_t, int32_t, int32_t x1, int32_t, int32_t x2, int32_t) {
  clicked += name_of(x1, x2);
}
void seen_hovered(int32_t, int32_t, int32_t x1, int32_t, int32_t x2, int32_t, int32_t&) {
  hovered += name_of(x1, x2);
}

void add_probe(char name) {
  const tprobe& p = probe(name);
  const int32_t x2 = p.x1 + p.width, y2 = p.y1 + probe_height - 1;
  add_paint_area(p.x1, p.y1, x2, y2, seen_painted);
  add_click_area(p.x1, p.y1, x2, y2, seen_clicked);
  add_cursor_callback(p.x1, p.y1, x2, y2, seen_hovered, 0);
}

int32_t tab = 1, page = 1, subpage = 1;
int32_t page_flags = 0, subpage_flags = 0;

void build_dialog() {
  add_probe('A');
  add_title_tab("One", &tab);
  add_probe('B');
  begin_page(100, 50, 380, 140, "Page 1", 1, &page, page_flags);
  add_probe('C');
  begin_subpage(200, 60, 300, 100, "Sub 1", 1, &subpage, subpage_flags);
  add_probe('D');
  end_subpage();
  begin_subpage(200, 60, 300, 100, "Sub 2", 2, &subpage, subpage_flags);
  add_probe('E');
  end_subpage();
  add_probe('F');
  end_page();
  begin_page(100, 50, 380, 140, "Page 2", 2, &page, page_flags);
  add_probe('G');
  begin_subpage(200, 60, 300, 100, "Sub 1", 1, &subpage, subpage_flags);
  add_probe('H');
  end_subpage();
  end_page();
  add_probe('I');
  add_title_tab("Two", &tab);
  add_probe('J');
  begin_page(100, 50, 380, 140, "Page 1", 1, &page, page_flags);
  add_probe('K');
  begin_subpage(200, 60, 300, 100, "Sub 2", 2, &subpage, subpage_flags);
  add_probe('L');
  end_subpage();
  end_page();
}

std::string sorted(std::string s) {
  const std::set<char> names(s.begin(), s.end());
  return std::string(names.begin(), names.end());
}

class ShownObjects : public ObjectDesktop {
 protected:
  static constexpr int32_t area_x = 100, area_y = 60;

  void SetUp() override {
    ObjectDesktop::SetUp();
    painted.clear(), clicked.clear(), hovered.clear();
    painting_counts = false;
  }

  static void mouse_to(int x, int y) {
    script_motion(x, y);
    while (!scripted_events.empty()) processmessages();
  }

  // Paints the window, then clicks and hovers at the centre of every object of the stream (also
  // of those that do not show: a hidden object must not take the press of one that shows).
  void look(int32_t window) {
    painting_counts = true;
    redraw_window(window);
    painting_counts = false;
    for (const tprobe& p : shown_probes) {
      const int cx = area_x + p.x1 + p.width / 2, cy = area_y + p.y1 + probe_height / 2;
      press_now(cx, cy);
      script_release(cx, cy);
      click_window(window);
      mouse_to(cx, cy);
      track_hover(-1);
    }
  }
};

TEST_F(ShownObjects, PaintingClickingAndHoveringSeeTheSameObjects) {
  struct tcase {
    int32_t tab, page, subpage, page_flags, subpage_flags;
    const char* shown;
  } cases[] = {
      {1, 1, 1, 0, 0, "ABCDFI"},
      {1, 1, 2, 0, 0, "ABCEFI"},
      {1, 2, 1, 0, 0, "ABGHI"},  // D stays hidden with its page, though its sub-page is current
      {1, 2, 2, 0, 0, "ABGI"},
      {1, 3, 1, 0, 0, "ABI"},
      {2, 1, 2, 0, 0, "AJKL"},
      {2, 1, 1, 0, 0, "AJK"},
      {2, 2, 2, 0, 0, "AJ"},
      {3, 1, 1, 0, 0, "A"},
      // Greyed pages and sub-pages lose their frame and tab, not their objects.
      {1, 1, 1, 0, of_greyed, "ABCDFI"},
      {1, 1, 2, of_greyed, 0, "ABCEFI"},
      {2, 1, 2, of_greyed, of_greyed, "AJKL"},
      {1, 2, 2, of_greyed, of_greyed, "ABGI"},
  };
  for (const tcase& t : cases) {
    tab = t.tab, page = t.page, subpage = t.subpage;
    page_flags = t.page_flags, subpage_flags = t.subpage_flags;
    clear_window_table();
    const int32_t w = open_dialog(area_x, area_y, 400, 200, build_dialog);
    painted.clear(), clicked.clear(), hovered.clear();
    look(w);
    const std::string where = "tab " + std::to_string(t.tab) + ", page " + std::to_string(t.page) +
                              ", sub-page " + std::to_string(t.subpage) +
                              (t.page_flags ? ", greyed pages" : "") +
                              (t.subpage_flags ? ", greyed sub-pages" : "");
    EXPECT_EQ(painted, t.shown) << where << ": painted once each, in stream order";
    EXPECT_EQ(sorted(clicked), t.shown) << where;
    EXPECT_EQ(sorted(hovered), t.shown) << where;
    EXPECT_EQ(tab, t.tab) << where << ": no click landed on the tab row";
  }
}

TEST_F(ShownObjects, ADockedWindowShowsNoObjectAndNoneReacts) {
  const auto build = [] {
    add_paint_area(0, 0, -1, -1, seen_painted);
    add_click_area(0, 0, -1, -1, seen_clicked);
    add_cursor_callback(0, 0, -1, -1, seen_hovered, 0);
  };
  // Fixed: the docked strip has no move zone, so a press on it goes on to the objects.
  const int32_t w = open_dialog(area_x, area_y, 400, 200, build, wf_tool | wf_minimize | wf_fixed);
  minimize_window(w);
  ASSERT_TRUE(window_table[w].docked);
  painting_counts = true;
  redraw_window(w);
  painting_counts = false;
  const twinrecord& r = window_table[w];
  const int cx = (r.x1 + r.x2) / 2, cy = (r.y1 + r.y2) / 2;
  press_now(cx, cy);
  script_release(cx, cy);
  click_window(w);
  mouse_to(cx, cy);
  track_hover(-1);
  EXPECT_EQ(painted, "");
  EXPECT_EQ(clicked, "");
  EXPECT_EQ(hovered, "");
}

}  // namespace
