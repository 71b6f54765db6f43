// The message windows: the kinds and their marks, the line breaks and separators, the prepared
// check box, the placement beside another window, and the queue of messages held back while the
// screen is busy (its limit, its order and the check boxes it keeps).
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/ui/message.h"
#include "gui/controls/object_fixture.h"
#include "gui/controls/object_hooks.h"
#include "gui/draw/draw_helpers.h"
#include "os/memory.h"
#include "os/shell.h"

namespace {

// One record copied out of the stream; types other than labels and check boxes keep an empty text
// and a null pointer.
struct trecord {
  uint8_t type;
  std::string text;     // labels and check boxes
  const void* pointer;  // check boxes: the bound flag
};

// The records of a window's object stream, read with the layout the builders write.
std::vector<trecord> records_of(int32_t window) {
  std::vector<trecord> out;
  const uint8_t* p = window_table[window].objects;
  // Each record starts with its type byte and its payload length, and ot_end closes the stream. A
  // window without objects gives an empty list.
  while (p && p[0] != ot_end) {
    const uint8_t* payload = p + object_header_size;
    trecord r{p[0], "", nullptr};
    // A label has its length byte at payload offset 4 and its characters from 5 on, without a
    // terminator, so the length has to be passed to assign.
    if (r.type == ot_label) r.text.assign(reinterpret_cast<const char*>(payload + 5), payload[4]);
    if (r.type == ot_checkbox) {
      // The flag's address takes the first eight bytes, which presumes 64-bit pointers; the
      // caption's length and text follow at 8 and 9. The address may be unaligned in the stream,
      // hence memcpy.
      std::memcpy(&r.pointer, payload, sizeof(void*));
      r.text.assign(reinterpret_cast<const char*>(payload + 9), payload[8]);
    }
    out.push_back(r);
    p += object_header_size + p[1];
  }
  return out;
}

std::vector<std::string> labels_of(int32_t window) {
  std::vector<std::string> out;
  for (const trecord& r : records_of(window))
    if (r.type == ot_label) out.push_back(r.text);
  return out;
}

// Takes the window with the highest stacking value, so the tests rely on a new message opening on
// top. Slots count from 1, which leaves 0 free to mean that no window is open.
int32_t newest_window() {
  int32_t best = 0;
  for (int32_t i = 1; i <= max_windows; ++i)
    if (window_in_use(i) && (best == 0 || window_table[i].stacking > window_table[best].stacking))
      best = i;
  return best;
}

int32_t windows_in_use() {
  int32_t n = 0;
  for (int32_t i = 1; i <= max_windows; ++i) n += window_in_use(i) ? 1 : 0;
  return n;
}

// The tests compare this flag's address with the one stored in the check box record; its value
// plays no part.
int32_t checkbox_setting = 0;

// The queue, the prepared check box and the busy mark are globals that outlast a test, so they are
// reset before and after each one; a leftover box or queued message would otherwise turn up in the
// next test.
class Messages : public ObjectDesktop {
 protected:
  void SetUp() override {
    ObjectDesktop::SetUp();
    // A fatal failure in the base set-up returns here rather than ending the test, so it has to be
    // checked before the screen's size is used.
    if (HasFatalFailure()) return;
    desktop_area = {0, 0, screen_w - 1, screen_h - 1};
    deferred_message_count = 0;
    message_checkbox_flag = nullptr;
    message_checkbox_caption = "";
    redraw_busy = 0;
  }
  void TearDown() override {
    redraw_busy = 0;
    deferred_message_count = 0;
    message_checkbox_flag = nullptr;
    ObjectDesktop::TearDown();
  }
};

struct tkindcase {
  const char* text;
  const char* title;
  bool modal;
  const char* first_line;
};

// The kind mark is cut from the text, and "@@" also moves the next ten characters into the title:
// "@@ABCDEFGHIJrest of it" leaves "rest of it" as the first line. Text without a mark is shown
// whole.
TEST_F(Messages, FirstCharacterChoosesTheKind) {
  const tkindcase cases[] = {
      {"!Saved", "Information", false, "Saved"},
      {"#Saved", "Information", true, "Saved"},
      {"&Nice", "Comment", false, "Nice"},
      {"?Hold Shift", "Dialog tip", true, "Hold Shift"},
      {"@Low disk", "System notice", true, "Low disk"},
      {"@@ABCDEFGHIJrest of it", "System notice (ABCDEFGHIJ)", true, "rest of it"},
      {"Plain", "Message", true, "Plain"},
  };
  for (const tkindcase& c : cases) {
    SCOPED_TRACE(c.text);
    message(c.text);
    int32_t w = newest_window();
    ASSERT_NE(w, 0);
    EXPECT_EQ(window_table[w].title.view(), c.title);
    EXPECT_EQ((window_table[w].flags & wf_modal) != 0, c.modal);
    EXPECT_TRUE(window_table[w].flags & wf_close);
    ASSERT_FALSE(labels_of(w).empty());
    EXPECT_EQ(labels_of(w)[0], c.first_line);
    close_window(w);
  }
}

TEST_F(Messages, EmptyLineBecomesASeparatorAndSetsTheHeight) {
  message("first;;second");
  const int32_t w = newest_window();
  std::vector<uint8_t> types;
  for (const trecord& r : records_of(w))
    if (r.type == ot_label || r.type == ot_separator) types.push_back(r.type);
  EXPECT_EQ(types, (std::vector<uint8_t>{ot_label, ot_separator, ot_label}));
  // The separator takes a full line's height, so three entries give 70 + 45 = 115 pixels.
  EXPECT_EQ(window_table[w].y2 - window_table[w].y1 + 1, 70 + 15 * 3);
  message("one;two;");
  EXPECT_EQ(labels_of(newest_window()), (std::vector<std::string>{"one", "two"}))
      << "a final ';' adds no line";
}

// "^" asks for the prepared box and stands before the kind mark; both are cut from the text.
// Showing the box uses it up, so the same text sent again gets an ordinary window.
TEST_F(Messages, PreparedCheckBoxIsShownOnceAndOnlyWhenAskedFor) {
  message_checkbox_flag = &checkbox_setting;
  message_checkbox_caption = "Do not show again";
  message("^#Layers were merged");
  int32_t w = newest_window();
  bool found = false;
  for (const trecord& r : records_of(w))
    if (r.type == ot_checkbox) {
      found = true;
      EXPECT_EQ(r.pointer, &checkbox_setting);
      EXPECT_EQ(r.text, "Do not show again");
    }
  EXPECT_TRUE(found);
  EXPECT_EQ(message_checkbox_flag, nullptr);
  EXPECT_EQ(labels_of(w)[0], "Layers were merged");

  message("^#Layers were merged");
  w = newest_window();
  for (const trecord& r : records_of(w)) EXPECT_NE(r.type, ot_checkbox);
  EXPECT_EQ(window_table[w].title.view(), "Information");
  EXPECT_EQ(labels_of(w)[0], "Layers were merged");
}

TEST_F(Messages, GoesBesideAnActiveWindowButNotOverAnotherMessage) {
  const int32_t other = create_window(100, 100, 400, 300, "Layers", wf_close);
  activate_window(other);
  ASSERT_EQ(active_window, other);
  message("Plain");
  const int32_t first = newest_window();
  EXPECT_EQ(window_table[first].x1, window_table[other].x1 + 12);
  EXPECT_EQ(window_table[first].y1, window_table[other].y1 + 22);

  activate_window(first);
  ASSERT_EQ(active_window, first);
  // Without a font the text adds no width: the window is the margin wide, 85 high.
  int32_t x1, y1, x2, y2;
  // The expected place is worked out before the message opens, because the new window could change
  // what the placement finds. The height is 70 + 15 for one line.
  place_window(60, 85, x1, y1, x2, y2);
  keep_on_desktop(x1, y1, x2, y2);
  message("Another");
  const int32_t second = newest_window();
  EXPECT_EQ(window_table[second].x1, x1);
  EXPECT_EQ(window_table[second].y1, y1);
  // Guards the two checks above: they would prove nothing if the free placement happened to match
  // the place beside the first message.
  EXPECT_NE(window_table[second].x1, window_table[first].x1 + 12);
}

// A full queue neither drops a message nor overwrites one: the eleventh opens despite the busy
// screen. Queue slots count from 1, the oldest first.
TEST_F(Messages, BusyScreenQueuesTenAndShowsTheEleventhAtOnce) {
  redraw_busy = -1;
  for (int i = 1; i <= 10; ++i) message("queued " + std::to_string(i));
  EXPECT_EQ(deferred_message_count, 10);
  EXPECT_EQ(windows_in_use(), 0);
  message("eleventh");
  EXPECT_EQ(deferred_message_count, 10);
  ASSERT_EQ(windows_in_use(), 1);
  EXPECT_EQ(labels_of(newest_window())[0], "eleventh");
  EXPECT_EQ(deferred_messages[1].text, "queued 1");
  EXPECT_EQ(deferred_messages[10].text, "queued 10");
}

TEST_F(Messages, MainLoopShowsOldestFirstAndClosingShowsTheNewest) {
  redraw_busy = -1;
  message("one");
  message("two");
  message("three");
  message("four");
  // Still busy: the oldest goes round to the end of the queue.
  show_deferred_message();
  EXPECT_EQ(windows_in_use(), 0);
  EXPECT_EQ(deferred_messages[1].text, "two");
  EXPECT_EQ(deferred_messages[4].text, "one");
  redraw_busy = 0;
  show_deferred_message();
  int32_t w = newest_window();
  EXPECT_EQ(labels_of(w)[0], "two");
  EXPECT_EQ(deferred_message_count, 3);  // three, four, one
  // message_ok closes the window named by event_window, which the event loop would have set. It
  // then shows the last queue entry, "one", and leaves three and four waiting.
  event_window = w;
  message_ok();
  EXPECT_FALSE(window_in_use(w));
  w = newest_window();
  ASSERT_NE(w, 0);
  EXPECT_EQ(labels_of(w)[0], "one") << "the newest queued";
  EXPECT_EQ(deferred_message_count, 2);
}

TEST_F(Messages, QueuedCheckBoxKeepsItsOwnCaption) {
  redraw_busy = -1;
  {
    std::string caption = std::string("Remember ") + "this choice";
    message_checkbox_flag = &checkbox_setting;
    message_checkbox_caption = caption;
    message("^Overwrite the preset");
    // Overwriting the string, and destroying it at the end of the block, shows that the queue
    // holds a copy of the caption; a mere reference to the caller's text would fail here.
    caption.assign(200, 'x');  // the caller's text changes and goes
  }
  // Clears the prepared box by hand, so the one found below can come from nowhere but the queue.
  message_checkbox_flag = nullptr;
  message_checkbox_caption = "";
  redraw_busy = 0;
  show_deferred_message();
  const int32_t w = newest_window();
  bool found = false;
  for (const trecord& r : records_of(w))
    if (r.type == ot_checkbox) {
      found = true;
      EXPECT_EQ(r.pointer, &checkbox_setting);
      EXPECT_EQ(r.text, "Remember this choice");
    }
  EXPECT_TRUE(found);
  EXPECT_EQ(message_checkbox_flag, nullptr);
}

// A caller prepares its check box on a flag of its own and its "^" message has to wait; once that
// caller is gone, other messages must neither show the box nor bind it to the caller's flag.
TEST_F(Messages, QueuedCheckBoxTravelsWithItsMessageOnly) {
  static int32_t first_flag = 0;
  // Gives null for a window without a check box, so the expectations can compare one pointer for
  // both outcomes.
  auto checkbox_of = [](int32_t window) -> const void* {
    for (const trecord& r : records_of(window))
      if (r.type == ot_checkbox) return r.pointer;
    return nullptr;
  };
  redraw_busy = -1;
  message_checkbox_flag = &first_flag;
  message_checkbox_caption = "Do not ask again";
  message("^#Presets were merged");
  EXPECT_EQ(message_checkbox_flag, nullptr) << "the queued message took the prepared box";
  message("Plain note");
  EXPECT_EQ(deferred_messages[2].checkbox_flag, nullptr);
  redraw_busy = 0;
  // The screen is free again, so this one opens at once, ahead of the two queued messages. It asks
  // for a box, but must not pick up the one waiting in the queue.
  message("^#Nobody prepared a box");
  EXPECT_EQ(checkbox_of(newest_window()), nullptr);

  // Still busy when its turn comes: queued again, box and all.
  redraw_busy = -1;
  // The queue turns from merged, note into note, merged. The flag has to move to slot 2 with its
  // text and must not stay behind in the global.
  show_deferred_message();
  EXPECT_EQ(message_checkbox_flag, nullptr);
  ASSERT_EQ(deferred_message_count, 2);
  EXPECT_EQ(deferred_messages[2].checkbox_flag, &first_flag);
  redraw_busy = 0;
  show_deferred_message();
  EXPECT_EQ(checkbox_of(newest_window()), nullptr) << "the plain note shows no box";
  EXPECT_EQ(message_checkbox_flag, nullptr);
  show_deferred_message();
  const int32_t w = newest_window();
  EXPECT_EQ(labels_of(w)[0], "Presets were merged");
  EXPECT_EQ(checkbox_of(w), &first_flag);
  EXPECT_EQ(message_checkbox_flag, nullptr);
  message("^#Again nobody prepared a box");
  EXPECT_EQ(checkbox_of(newest_window()), nullptr);
}

TEST_F(Messages, LaunchReportsOnlyALinkTheShellCouldNotOpen) {
  // Static, because the hook's lambda captures nothing and still has to see the value of the
  // current case.
  static int spawn_result = 0;
  // Stands in for starting a real program; 0 means that the link was opened.
  shell_spawn_hook = [](const std::vector<std::string>&) { return spawn_result; };
  struct tcase {
    const char* target;
    int spawn;
    bool reported;
  } cases[] = {{"https://example.org/", 0, false},
               {"https://example.org/", 2, true},
               {"mailto:someone@example.org", 0, false},
               {"ftp://example.org/pub/", 0, false},
               {"javascript:alert(1)", 0, true}};
  for (const tcase& c : cases) {
    SCOPED_TRACE(c.target);
    spawn_result = c.spawn;
    const int32_t before = windows_in_use();
    launch(c.target);
    ASSERT_EQ(windows_in_use(), before + (c.reported ? 1 : 0));
    if (!c.reported) continue;
    const int32_t w = newest_window();
    EXPECT_EQ(window_table[w].title.view(), "Information");
    EXPECT_TRUE(window_table[w].flags & wf_modal);
    EXPECT_EQ(labels_of(w), (std::vector<std::string>{
                                "Failed to launch web browser, you may need to set",
                                "BROWSER environment variable to get this feature",
                                "working. You can also launch this URL by hand:",
                                std::string("  ") + c.target}));
    int32_t shown = w;
    close_window(shown);
  }
  shell_spawn_hook = nullptr;
}

TEST_F(Messages, WaitsWhileEveryWindowSlotIsTaken) {
  std::vector<int32_t> taken;
  while (int32_t w = create_window(10, 30, 60, 80, "Busy", wf_close)) taken.push_back(w);
  ASSERT_EQ(windows_in_use(), max_windows);
  message("#Could not save");
  EXPECT_EQ(deferred_message_count, 1);
  EXPECT_EQ(deferred_messages[1].text, "#Could not save");
  // A failed attempt puts the message back, so trying again neither loses nor doubles it. It gets
  // through as soon as one slot is free.
  show_deferred_message();
  EXPECT_EQ(deferred_message_count, 1) << "still no room: it waits on";
  close_window(taken.back());
  show_deferred_message();
  EXPECT_EQ(deferred_message_count, 0);
  const int32_t w = newest_window();
  EXPECT_EQ(window_table[w].title.view(), "Information");
  EXPECT_EQ(labels_of(w)[0], "Could not save");
}

TEST_F(Messages, FixedTexts) {
  memory_error(1000, 10);
  EXPECT_EQ(labels_of(newest_window())[0],
            "Not enough memory to complete the operation... (1000,10)");
  plugin_message("Blur", "a", "b", "c", "d");
  const int32_t w = newest_window();
  EXPECT_EQ(window_table[w].title.view(), "Information");
  // The literal is split after \x07 because a hex escape takes in every hex digit that follows,
  // and the B of Blur is one.
  EXPECT_EQ(labels_of(w), (std::vector<std::string>{"\x07" "Blur\x06", "a", "b", "c", "d"}));
}

}  // namespace

namespace {

// Builds the block that messagetext takes over. It comes from mem_alloc because the window frees
// it later, and its size counts the header as well as the text, with no terminator.
tfileblock* text_block(const std::string& s) {
  tfileblock* b = nullptr;
  mem_alloc(b, static_cast<int64_t>(sizeof(tfileblock) + s.size()));
  b->size = static_cast<int32_t>(sizeof(tfileblock) + s.size());
  std::memcpy(b->bytes(), s.data(), s.size());
  return b;
}

// The first argument becomes the label, while the title is fixed. Unlike message, this window
// takes the prepared box without a "^", and it clears both the flag and the caption.
TEST_F(Messages, LongTextWindowOwnsItsTextAndTakesThePreparedCheckBox) {
  message_checkbox_flag = &checkbox_setting;
  message_checkbox_caption = "Show at start";
  messagetext("Plug-in log", text_block("line one\nline two\n"));
  int32_t w = newest_window();
  ASSERT_NE(w, 0);
  EXPECT_EQ(window_table[w].title.view(), "Messages");
  EXPECT_TRUE(window_table[w].flags & wf_modal);
  EXPECT_NE(window_table[w].attached_block, nullptr);
  EXPECT_EQ(window_table[w].x2 - window_table[w].x1 + 1, 440);
  EXPECT_EQ(window_table[w].key_count, 4);
  EXPECT_EQ(labels_of(w), std::vector<std::string>{"Plug-in log"});
  bool checkbox = false;
  for (const trecord& r : records_of(w)) checkbox = checkbox || r.type == ot_checkbox;
  EXPECT_TRUE(checkbox);
  EXPECT_EQ(message_checkbox_flag, nullptr);
  EXPECT_EQ(message_checkbox_caption.size(), 0u);
  // Without the text viewer the close button closes the window and frees the text with it.
  event_window = w;
  // The close procedure finds its window through event_window, so that has to be set first.
  window_table[w].close_proc();
  EXPECT_FALSE(window_in_use(w));
}

TEST_F(Messages, DialogTipButtonShowsATipThroughTheMessageRoutine) {
  // Installs the message routine in the GUI library's hook, through which its dialog tip buttons
  // reach it. The hook is cleared at the end so that it does not outlast the test.
  messages_setup();
  ASSERT_NE(gui_message_hook, nullptr);
  gui_message_hook("?Drag with Shift to keep the ratio");
  const int32_t w = newest_window();
  EXPECT_EQ(window_table[w].title.view(), "Dialog tip");
  EXPECT_EQ(labels_of(w)[0], "Drag with Shift to keep the ratio");
  gui_message_hook = nullptr;
}

}  // namespace
