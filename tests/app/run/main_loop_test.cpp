// The main loop's passes: the shared state of the outer pass, the order in which the wait pass
// consumes ticks, the wheel, buttons and keys, the exit keys against a modal window, messages and
// notifications, the idle tick that goes straight back to waiting, and a press that acts where it
// went down whatever pass took the moves behind it.
#include <thread>

#include "app/ui/progress.h"
#include "app/config/config.h"
#include "app/ui/top_bar.h"
#include "gui/controls/object_reader.h"
#include "gui/controls/object_stream.h"
#include "gui/draw/skin_values.h"
#include "gui/shell/status_bar.h"
#include "gui/interaction/dispatch.h"
#include "gui/interaction/line_edit.h"
#include "gui/surface/screen.h"
#include "image/memory/vbuffer.h"
#include "main_loop_fixture.h"
#include "os/event_pump.h"
#include "os/ready_report.h"
#include "os/tempfolder.h"
#include "support/tempdir.h"

namespace {

int32_t count_windows_titled(std::string_view title) {
  int32_t n = 0;
  for (int32_t w = 1; w <= max_windows; ++w)
    if (window_in_use(w) && window_table[w].title == title) ++n;
  return n;
}

bool called(std::string_view text) {
  for (const std::string& c : calls)
    if (c == text) return true;
  return false;
}

// The keys the key procedure of open_key_window got.
std::vector<int32_t> window_keys;

// A window whose key procedure records its keys, listing the keys given as its own.
int32_t open_key_window(int32_t flags, std::initializer_list<int32_t> listed) {
  window_keys.clear();
  const int32_t w = create_window(300, 200, 500, 400, "Keys", flags);
  window_table[w].key_proc = [](int32_t, int32_t key) { window_keys.push_back(key); };
  show_window(w);
  for (int32_t key : listed) add_window_key(w, key);
  return w;
}

// The push button of open_button_dialog pressed last (1 or 2), 0 for none.
int32_t pressed_button = 0;

// An active dialog with one or two push buttons that record their press.
int32_t open_button_dialog(int32_t buttons) {
  pressed_button = 0;
  static const tobjectproc procs[] = {[] { pressed_button = 1; }, [] { pressed_button = 2; }};
  const int32_t dialog = create_window(200, 150, 400, 300, "Dialog", wf_close);
  begin_objects();
  for (int32_t i = 0; i < buttons && i < 2; ++i)
    add_button(10 + 60 * i, 20, 60 + 60 * i, 40, i ? "Two" : "One", procs[i], 0);
  end_objects(dialog);
  show_window(dialog);
  activate_window(dialog);
  return dialog;
}

int32_t open_menu_window_count() {
  int32_t n = 0;
  for (int32_t w = 1; w <= max_windows; ++w) n += window_in_use(w) && window_table[w].menu != nullptr;
  return n;
}

int32_t pass_count(std::string_view text) {
  int32_t n = 0;
  for (const std::string& c : pass_calls)
    if (c == text) ++n;
  return n;
}

}  // namespace

TEST_F(LoopDesktop, OuterPassTakesTheActiveWindowsImageUnlessAnEffectRunsOnIt) {
  const int32_t window = open_image_window(1);
  step_probe([&] {
    EXPECT_EQ(current_image, 1);
    EXPECT_EQ(last_caption.str(), "photo.gv - Gavro Atelier");
    EXPECT_EQ(image_view_rect.shown, -1);
    EXPECT_EQ(image_view_rect.x1, window_table[window].x1 + 10);
    EXPECT_EQ(image_view_rect.y2, window_table[window].y1 + 150);
    EXPECT_GE(pass_count("draw_selectionoutline(1)"), 1);
    EXPECT_EQ(last_panel_image, 1) << "the layer panels follow the new image";
    effect_jobs[1].active = -1;
  });
  step_key(SDLK_F13);  // an outer pass
  step_probe([&] {
    EXPECT_EQ(current_image, 0) << "an image an effect works on is not current";
    EXPECT_EQ(last_caption.str(), "Gavro Atelier");
    EXPECT_EQ(image_view_rect.shown, 0);
    effect_jobs[1].active = 0;
    window_table[window].workspace = 2;
  });
  step_key(SDLK_F13);
  step_probe([&] {
    EXPECT_EQ(active_window, 0) << "the active window lies on another workspace";
    EXPECT_EQ(current_image, 0);
  });
  run_loop();
}

// The dialog of the test below, closed from its name field's edit.
int32_t replayed_dialog = 0;

TEST_F(LoopDesktop, AWindowEndedInsideItsReplayedClickLeavesTheNextWindowsImageCurrent) {
  const int32_t image_window = open_image_window(1);
  // A dialog whose name field gets the click replayed at every outer pass; the user's OK, taken
  // while the field has the keyboard, ends the dialog inside that replay.
  static string255 name;
  replayed_dialog = create_window(200, 150, 400, 300, "New layer", wf_close | wf_modal);
  begin_objects();
  add_label(10, 10, "Name:", 0, 0);
  add_edit(60, 8, 180, 26, &name, ef_string);
  end_objects(replayed_dialog);
  show_window(replayed_dialog);
  activate_window(replayed_dialog);
  window_table[replayed_dialog].auto_click = 1;  // the field, the second object
  redraw_window(replayed_dialog);                // which places the replayed click
  const int32_t dialog = replayed_dialog;
  edit_line_hook = [](int32_t, int32_t, int32_t, int32_t, string255&, int32_t, int32_t, int32_t) {
    int32_t window = replayed_dialog;
    close_window(window);
  };
  step_probe([&] {
    EXPECT_FALSE(window_in_use(dialog));
    EXPECT_EQ(active_window, image_window);
    EXPECT_EQ(current_image, 1) << "the image of the window focused after the dialog";
  });
  run_loop();
  edit_line_hook = nullptr;
}

// A dialog whose designated object ends it when the outer pass replays its click (the notes'
// "Annotation..." dialog, whose text field is left with its Save button): once the loop waits
// again the status bar lists it no more.
TEST_F(LoopDesktop, AWindowClosedByItsReplayedClickLeavesTheTaskBar) {
  static int32_t dialog = 0;
  dialog = create_window(200, 150, 400, 300, "Annotation...", wf_close | wf_modal);
  begin_objects();
  add_label(5, 5, "Annotation text:", text_color, 0);
  add_mouse_area(5, 20, -6, -28, [](int32_t, int32_t) { close_window(dialog); });
  end_objects(dialog);
  window_table[dialog].auto_click = 1;  // the mouse area (objects count from 0)
  show_window(dialog);
  auto bar = [&] {
    std::vector<uint32_t> v;
    for (int32_t y = screen_max_y - 18; y <= screen_max_y; ++y)
      for (int32_t x = 0; x <= screen_max_x; ++x) v.push_back(pixel_at(x, y));
    return v;
  };
  std::vector<uint32_t> shown, fresh;
  // Looks at the bar once the replayed click has closed the dialog (the replay pumps events too).
  // A replay that never comes lets the loop go after a while.
  static int32_t looks = 0;
  looks = 0;
  loop_script.push_back({{}, [&] {
                           if (window_in_use(dialog) && ++looks < 50) return false;
                           shown = bar();
                           draw_statusbar();
                           fresh = bar();
                           return true;
                         }});
  run_loop();
  EXPECT_FALSE(window_in_use(dialog));
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(shown, fresh) << "the bar as it stood while the loop waited";
}

TEST_F(LoopDesktop, OuterPassFollowsAnimationFramesAndHdrExposure) {
  open_image_window(1);
  image_table[1].animation = -1;
  render_state[1].frame = 1;
  step_probe([&] {
    EXPECT_EQ(render_state[1].frame, 2) << "the frame shown follows the current layer";
    EXPECT_EQ(joined(calls), "invalidate_image(1);waitwhilerender(1)");
    calls.clear();
    image_table[1].animation = 0;
    image_table[1].color_model = color_model_hdr;
    image_table[1].hdr_exposure = 1.5f;
  });
  step_key(SDLK_F13);
  step_probe([&] {
    EXPECT_EQ(joined(calls), "invalidate_image_rect(1,0,0,399,299,256)");
    EXPECT_EQ(image_table[1].rendered_exposure, 1.5f);
    calls.clear();
  });
  step_key(SDLK_F13);
  step_probe([&] { EXPECT_EQ(joined(calls), "") << "nothing changed since the last pass"; });
  run_loop();
}

TEST_F(LoopDesktop, LayerPanelsRefreshWhenLayersChangeAndEditTargetFallsBack) {
  open_image_window(1);
  image_table[1].layers = nullptr;
  image_table[1].layer_count = 0;
  image_table[1].edit_target = edit_target_mask;
  panel_windows[panel_tools] = create_window(400, 40, 450, 200, "Tools", wf_tool);
  step_probe([&] {
    EXPECT_TRUE(called("image_set_edittarget(1,0)")) << "no layer with a mask to edit";
    calls.clear();
    pass_calls.clear();
  });
  step_key(SDLK_F13);
  step_probe([&] {
    EXPECT_EQ(pass_count("panel_window(7)"), 0) << "nothing changed: the Layers window is left alone";
    layers_changed = -1;
  });
  step_key(SDLK_F13);
  step_probe([&] {
    EXPECT_EQ(pass_count("panel_window(7)"), 1);
    EXPECT_EQ(pass_count("panel_window(1)"), 1) << "the Tools window is redrawn with them";
    EXPECT_EQ(layers_changed, 0);
  });
  run_loop();
}

TEST_F(LoopDesktop, WebViewIsOptimisedAgainWhenTheImageChanged) {
  open_image_window(1);
  web_autoupdate = -1;
  image_table[1].web_views = 1;
  image_table[1].view_tab = 2;
  image_table[1].change_stamp = 5;
  image_table[1].optimised_stamp = 4;
  step_probe([&] {
    EXPECT_TRUE(called("image_optimize"));
    calls.clear();
    image_table[1].view_tab = 1;  // "Original"
  });
  step_key(SDLK_F13);
  step_probe([&] { EXPECT_FALSE(called("image_optimize")); });
  run_loop();
}

// ---- Ticks ----

TEST_F(LoopDesktop, IdleTickGoesStraightBackToWaiting) {
  ttempdir base;
  setenv("XDG_RUNTIME_DIR", base.path.c_str(), 1);
  vbuffer_defaults();
  ASSERT_TRUE(vbuffer_init());
  tvbufferhandle h = 0;
  ASSERT_TRUE(vbuffer_alloc(h, 4 * vbuffer_page_size, 1024));
  std::vector<uint8_t> bytes(4 * vbuffer_page_size);
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 31 + i / 4093);
  for (int32_t row = 0; row < 1024; ++row)
    ASSERT_TRUE(vbuffer_write_row(0, row, 1023, h, bytes.data() + row * 1024));
  const int64_t in_memory = vbuffer_memory_used;
  ASSERT_EQ(in_memory, 2 * 1048576) << "eight pages of 256 KB";

  panel_windows[panel_color] = create_window(400, 40, 450, 200, "Colour", wf_tool);
  step_probe([&] {
    vbuffer_mark_oldest(h);
    pass_calls.clear();
  });
  step(user_event(event_tick));
  step_probe([&] {
    EXPECT_EQ(pass_count("clipboard_watch"), 1) << "the tick still watches the clipboard";
    EXPECT_EQ(pass_count("panel_window(3)"), 0) << "no outer pass: the panels are not refreshed";
    EXPECT_EQ(pass_count("choose_tool_cursor"), 0) << "nor the tail";
    EXPECT_EQ(vbuffer_memory_used, in_memory) << "nothing is paged out";
  });
  // A tick together with a key: pages go out and the memory text follows.
  step_together({user_event(event_tick), key_event(SDLK_F13)});
  step_probe([&] {
    EXPECT_EQ(vbuffer_memory_used, 0);
    EXPECT_EQ(vbuffer_swap_used(), in_memory);
    EXPECT_EQ(memory_text.str(), "0/64Mb (2Mb)");
  });
  run_loop();
  remove_private_temp_folder();
}

TEST_F(LoopDesktop, TickWithLayersChangedStartsAnOuterPassInsteadOfPagingOut) {
  step_probe([&] {
    layers_changed = -1;
    pass_calls.clear();
  });
  step_together({user_event(event_tick), key_event(SDLK_F13)});
  step_probe([&] { EXPECT_EQ(layers_changed, 0); });
  run_loop();
}

TEST_F(LoopDesktop, NotificationFromAnotherThreadIsShownWithoutUserInput) {
  step_probe([&] {
    std::thread worker([] { add_notification("Update", "A new version is available.", ""); });
    worker.join();
  });
  step(user_event(event_tick));  // only the timer: the user does nothing
  step_probe([&] {
    EXPECT_EQ(notification_count(), 0);
    int32_t shown = 0;
    for (int32_t w = 1; w <= max_windows; ++w)
      if (window_in_use(w) && (window_table[w].flags & (wf_tool | wf_no_title)) == (wf_tool | wf_no_title))
        ++shown;
    EXPECT_EQ(shown, 1);
  });
  run_loop();
}

TEST_F(LoopDesktop, QueuedMessagesComeBackOnePerPassAndTheEleventhAtOnce) {
  int32_t flag = 0;
  redraw_busy = -1;
  message_checkbox_flag = &flag;
  message_checkbox_caption = "Do not show again";
  message("^#First");
  for (int32_t i = 2; i <= 10; ++i) message("Queued " + std::to_string(i));
  EXPECT_EQ(deferred_message_count, 10);
  EXPECT_EQ(count_windows_titled("Message"), 0);
  message("Eleventh");
  EXPECT_EQ(count_windows_titled("Message"), 1) << "with ten queued the next one is shown at once";
  redraw_busy = 0;

  step_probe([&] {
    EXPECT_EQ(deferred_message_count, 9) << "the first pass shows the oldest";
    EXPECT_EQ(count_windows_titled("Information"), 1);
    // Its check box is bound to the caller's flag, not to the queue entry it came from.
    const int32_t w = find_window_by_title("Information");
    ASSERT_NE(w, 0);
    bool bound = false;
    walk_shown_objects(w, [&](const tobjectheader& h) {
      if (h.type == 23 && object_read_pointer() == &flag) bound = true;
      return true;
    });
    EXPECT_TRUE(bound);
  });
  for (int32_t pass = 2; pass <= 4; ++pass) {
    step_key(SDLK_F13);
    step_probe([pass] {
      EXPECT_EQ(deferred_message_count, 10 - pass);
      EXPECT_EQ(count_windows_titled("Message"), pass) << "one more per pass";
    });
  }
  run_loop();
}

// ---- Wheel ----

TEST_F(LoopDesktop, WheelOverTheCurrentImageZoomsAboutThePointer) {
  open_image_window(1, 60, 60);
  zoom_fit_window = -1;
  step_motion(150, 150);
  step_wheel(1);
  step_wheel(-1);
  step_probe(
      [&] { EXPECT_EQ(joined(calls), "image_setzoom(1,150,150,3,0,1);image_setzoom(1,150,150,-1,0,1)"); });
  run_loop();
}

TEST_F(LoopDesktop, CtrlWheelStepsTheBrushSizeAndShiftTheHardnessNeverZooming) {
  open_image_window(1, 60, 60);
  brush_preview = -1;
  step_motion(150, 150);
  step_together({key_event(SDLK_LCTRL), user_event(event_wheel, 1)});
  step_wheel(-1);
  step_probe([&] {
    modifier_word = 0;  // Ctrl let go
  });
  step_together({key_event(SDLK_LSHIFT), user_event(event_wheel, -1)});
  step_wheel(1);
  step_probe([&] {
    EXPECT_EQ(joined(calls),
              "brush_size_step(5);brush_size_step(-5);brush_hardness_step(5);brush_hardness_step(-5)");
    EXPECT_GE(pass_count("brushcursor_show(150,150)"), 4) << "the outline follows each change";
  });
  run_loop();
}

TEST_F(LoopDesktop, WheelOverAnotherImageWindowScrollsItsFieldsInsteadOfZooming) {
  int32_t value = 10;
  const int32_t other = create_window(300, 200, 500, 400, "", wf_close);
  window_table[other].image = 2;
  image_table[2].in_use = -1;
  image_table[2].window = other;
  begin_objects();
  add_int_spin(0, 0, 60, 20, &value, 0, 100, 0);
  end_objects(other);
  show_window(other);
  open_image_window(1, 20, 40);  // the current image, in front of nothing at the pointer
  const tpixelrect area = object_area(other);
  step_motion(area.x1 + 10, area.y1 + 10);
  step_wheel(1);
  step_wheel(1);
  step_wheel(-1);
  step_probe([&] {
    EXPECT_EQ(value, 11);
    EXPECT_EQ(joined(calls), "") << "no zoom, no brush change";
    EXPECT_EQ(current_image, 1);
  });
  run_loop();
}

TEST_F(LoopDesktop, WheelOverAWindowWithAKeyProcedureGivesItPseudoKeys) {
  open_key_window(wf_close, {});
  step_motion(400, 300);
  step_wheel(1);
  step_wheel(-1);
  step_probe([&] { EXPECT_EQ(window_keys, (std::vector<int32_t>{-1, -2})); });
  run_loop();
}

// ---- Buttons ----

TEST_F(LoopDesktop, LeftClicksOnTheBarsReachTheirOwners) {
  step_click(100, 8);                                // a menu-bar title
  step_click(screen_max_x - 20, 8);                  // the language box
  step_click(screen_max_x - 100, screen_max_y - 5);  // the tray
  step_click(screen_max_x - 100, screen_max_y - 5, SDL_BUTTON_RIGHT);
  step_probe([&] {
    EXPECT_EQ(joined(calls), "menubar_track;language_change;statusbar_tray_click(0);statusbar_tray_click(1)");
  });
  run_loop();
}

TEST_F(LoopDesktop, ModalWindowKeepsTheMenuBarAndOtherWindowsFromTheMouse) {
  const int32_t document = open_image_window(1, 20, 40);
  const int32_t dialog = create_window(350, 250, 500, 400, "Dialog", wf_close | wf_modal);
  show_window(dialog);
  activate_window(dialog);
  step_click(100, 8);
  step_click(100, 100);  // on the document window behind the dialog
  step_probe([&] {
    EXPECT_EQ(joined(calls), "") << "no menu bar while a modal window is active";
    EXPECT_EQ(active_window, dialog) << "the document is not activated";
    (void)document;
  });
  run_loop();
}

TEST_F(LoopDesktop, ClickOutsideClosesAWindowThatAsksForIt) {
  static int32_t closed = 0;
  closed = 0;
  const int32_t popup = create_window(300, 200, 400, 300, "Popup", wf_no_title | wf_click_outside);
  window_table[popup].close_proc = [] {
    ++closed;
    close_window(event_window);
  };
  show_window(popup);
  activate_window(popup);
  step_click(350, 250);  // inside: stays
  step_probe([&] { EXPECT_EQ(closed, 0); });
  step_click(100, 100);  // outside: goes
  step_probe([&] {
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(window_in_use(popup));
  });
  run_loop();
}

TEST_F(LoopDesktop, MiddleButtonAndSpacePanTheImageUnderThePointer) {
  open_image_window(1, 60, 60);
  step_click(150, 150, SDL_BUTTON_MIDDLE);
  step_key(SDLK_SPACE);
  step_probe([&] { EXPECT_EQ(joined(calls), "image_pan(1,1,1,1);image_pan(1,1,1,1)"); });
  run_loop();
}

TEST_F(LoopDesktop, InfoBarShowsThePixelOnlyOverTheCanvas) {
  const int32_t w = open_image_window(1, 60, 60);
  const int32_t cx = window_table[w].x1 + 50, cy = window_table[w].y1 + 50;
  step_motion(cx, cy);
  step_probe([&] {
    EXPECT_EQ(pass_count("infobar_showpixel(1," + std::to_string(cx) + "," + std::to_string(cy) + ")"), 1);
    pass_calls.clear();
  });
  step_motion(5, 300);
  step_probe([&] { EXPECT_EQ(pass_count("infobar_clear"), 1); });
  run_loop();
}

// ---- Keys against windows ----

TEST_F(LoopDesktop, ExitKeysComeBeforeAModalWindowsOwnKeys) {
  activate_window(open_key_window(wf_close | wf_modal, {SDLK_x, SDLK_b}));
  close_all_images_hook = [] {
    note("close_all_images");
    closing_all_images = 0;  // the user cancels: the loop goes on
  };
  step_key(SDLK_x, m_alt);
  step_key(SDLK_F4, m_alt);
  step_key(SDLK_x);
  step_key(SDLK_b);
  step_key(SDLK_e);
  step_probe([&] {
    EXPECT_EQ(joined(calls), "close_all_images;close_all_images") << "no tool key past a modal window";
    EXPECT_EQ(window_keys, (std::vector<int32_t>{SDLK_x, SDLK_b}));
    close_all_images_hook = [] { note("close_all_images"); };
  });
  step_key(SDLK_q, m_ctrl);
  run_loop();
  EXPECT_EQ(calls.back(), "free_color_management") << "Ctrl+Q ended the loop through the shutdown";
}

TEST_F(LoopDesktop, ExitIsRefusedWhileAnEffectRuns) {
  image_table[3].in_use = -1;
  effect_jobs[3].active = -1;
  step(user_event(SDL_QUIT));
  step_probe([&] {
    EXPECT_EQ(joined(calls), "") << "nothing is closed";
    EXPECT_EQ(count_windows_titled("Message"), 1);
    effect_jobs[3].active = 0;
  });
  run_loop();
  EXPECT_EQ(calls.front(), "close_all_images");
}

// The Return that closes a message is the message's: it does not go on to press the focused
// button of the window under it (the search results' "Search" under "More than 5000 ..."); the
// next Return does.
TEST_F(LoopDesktop, ReturnClosesAMessageAndGoesNoFurther) {
  const int32_t dialog = open_button_dialog(1);
  message("Something happened");
  ASSERT_EQ(count_windows_titled("Message"), 1);
  step_key(SDLK_RETURN);
  step_probe([&] {
    EXPECT_EQ(count_windows_titled("Message"), 0);
    EXPECT_EQ(active_window, dialog);
    EXPECT_EQ(pressed_button, 0) << "the Return was the message's alone";
  });
  step_key(SDLK_RETURN);
  step_probe([&] { EXPECT_EQ(pressed_button, 1) << "the next Return presses the button"; });
  run_loop();
}

// A press and release that come without a move before them (a pen, a touch screen, a pointer that
// rested on the spot since start-up) act where they happened, not where the pointer last moved.
TEST_F(LoopDesktop, AClickWithoutAMoveActsWhereItHappened) {
  const int32_t dialog = open_button_dialog(2);
  const tpixelrect area = object_area(dialog);
  step_motion(5, 500);  // the last move, far from both targets
  step_together({button_event(SDL_MOUSEBUTTONDOWN, area.x1 + 90, area.y1 + 30),
                 button_event(SDL_MOUSEBUTTONUP, area.x1 + 90, area.y1 + 30)});
  step_probe([] { EXPECT_EQ(pressed_button, 2) << "the button under the click"; });
  step(button_event(SDL_MOUSEBUTTONDOWN, 40, 8));
  step(button_event(SDL_MOUSEBUTTONUP, 40, 8));
  step_probe([] { EXPECT_EQ(joined(calls), "menubar_track") << "the menu bar's title under the click"; });
  run_loop();
}

// A modal dialog that stays under the main loop (the effect dialog, Preferences) gets a quick click
// on a button together with a slow tick: the pass that checks the bubble help goes back to waiting,
// and the next pass takes the release before the loop looks at the buttons; the button is pressed
// all the same.
TEST_F(LoopDesktop, AQuickClickWithASlowTickPressesTheModalDialogsButton) {
  const int32_t dialog = open_button_dialog(2);
  window_table[dialog].flags |= wf_modal;
  const tpixelrect area = object_area(dialog);
  struct tcase {
    const char* what;
    int32_t x, button;
  } cases[] = {{"One", area.x1 + 30, 1}, {"Two", area.x1 + 90, 2}};
  for (const tcase& c : cases) {
    step_together(click_events_around(c.x, area.y1 + 30, user_event(event_slow_tick)));
    step_probe([c] {
      SCOPED_TRACE(c.what);
      EXPECT_EQ(pressed_button, c.button);
      pressed_button = 0;
    });
  }
  run_loop();
}

// A drag whose press reaches the loop together with a slow tick: that pass goes to the bubble help,
// and the next one takes the moves behind the press before the loop looks at the buttons. The press
// still acts where it went down, on the dialog, and not on the menu bar the drag has gone on to.
TEST_F(LoopDesktop, APressThatCameWithASlowTickActsWhereItWentDown) {
  static int32_t area_x = -1, area_y = -1;
  area_x = area_y = -1;
  open_dialog(300, 200, 200, 150, [] {
    add_mouse_area(0, 0, -1, -1, [](int32_t x, int32_t y) {
      area_x = x;
      area_y = y;
    });
  });
  step_together({motion_event(350, 260), button_event(SDL_MOUSEBUTTONDOWN, 350, 260), user_event(event_slow_tick),
                 motion_event(100, 8)});
  step_probe([] { EXPECT_TRUE(mouse_left) << "the press is still held as the loop takes it"; });
  step(button_event(SDL_MOUSEBUTTONUP, 100, 8));
  step_probe([] {
    EXPECT_EQ(joined(calls), "") << "the menu bar under the drag's end is not opened";
    EXPECT_EQ(area_x, 50) << "the press point, relative to the dialog's area";
    EXPECT_EQ(area_y, 60);
  });
  run_loop();
}

// A whole drag, press, moves and release, reaching the loop together, as from a program held up
// for the drag's length: the click dispatch's poll takes the moves and the release before the walk
// looks at the pointer; with a slow tick, the pass goes to the bubble help first and the next one
// takes them before the loop looks at the buttons. The press still acts where it went down, on the
// dialog, with the pointer where the drag ended: not as a click at the drag's end on the menu bar.
TEST_F(LoopDesktop, AWholeDragReachingTheLoopAtOnceStartsWhereItWentDown) {
  static int32_t area_x = -1, area_y = -1, end_x = -1, end_y = -1;
  open_dialog(300, 200, 200, 150, [] {
    add_mouse_area(0, 0, -1, -1, [](int32_t x, int32_t y) {
      area_x = x;
      area_y = y;
      end_x = mouse_x;
      end_y = mouse_y;
    });
  });
  for (const bool slow_tick_with_it : {false, true}) {
    std::vector<SDL_Event> drag{motion_event(350, 260), button_event(SDL_MOUSEBUTTONDOWN, 350, 260),
                                motion_event(200, 100), motion_event(100, 8),
                                button_event(SDL_MOUSEBUTTONUP, 100, 8)};
    if (slow_tick_with_it) drag.insert(drag.begin() + 2, user_event(event_slow_tick));
    step_probe([] { area_x = area_y = end_x = end_y = -1; });
    step_together(drag);
    step_probe([slow_tick_with_it] {
      SCOPED_TRACE(slow_tick_with_it ? "with a slow tick" : "alone");
      EXPECT_EQ(joined(calls), "") << "the menu bar under the drag's end is not opened";
      EXPECT_EQ(area_x, 50) << "the press point, relative to the dialog's area";
      EXPECT_EQ(area_y, 60);
      EXPECT_EQ(end_x, 100) << "the pointer at the drag's end";
      EXPECT_EQ(end_y, 8);
      calls.clear();
    });
  }
  run_loop();
}

// A modal dialog under the main loop with a name field and a number field, its OK focused: one
// Return ends the edit of either field and presses OK, whether the field took the keyboard as the
// dialog opened (the New image dialog's name) or the user clicked into it.
TEST_F(LoopDesktop, ReturnInADialogsFieldEndsTheEditAndPressesTheFocusedButton) {
  line_edit_setup();
  static string255 name;
  static int32_t width = 0;
  static int32_t dialog = 0;
  struct tcase {
    const char* what;
    int32_t auto_click;     // the object clicked as the dialog opens, counted from 0; 0 for none
    int32_t click_y;        // the client row the user clicks, or -1
    const char* typed;
    const char* name_after;
    int32_t width_after;
  } cases[] = {{"the name field, focused as the dialog opens", 1, -1, "photo", "photo", 100},
               {"the number field, clicked", 0, 38, "640", "untitled1", 640}};
  for (const tcase& c : cases) {
    name = "untitled1";
    width = 100;
    pressed_button = 0;
    dialog = create_window(200, 150, 400, 300, "Dialog", wf_close | wf_modal);
    begin_objects();
    add_label(10, 5, "Name:", text_color, 0);
    add_edit(50, 5, 180, 22, &name, ef_string);
    add_edit(50, 30, 180, 47, &width, ef_int32);
    add_button(10, 60, 60, 80, "OK", [] {
      pressed_button = 1;
      close_window(dialog);
    }, 0);
    add_button(70, 60, 120, 80, "Cancel", [] {
      pressed_button = 2;
      close_window(dialog);
    }, 0);
    end_objects(dialog);
    window_table[dialog].auto_click = c.auto_click;
    show_window(dialog);
    if (c.click_y >= 0) step_click(object_area(dialog).x1 + 100, object_area(dialog).y1 + c.click_y);
    step_key(SDLK_a, KMOD_LCTRL);  // the field's whole text, replaced by what is typed
    for (const SDL_Event& ev : typing_events(c.typed)) step(ev);
    step_key(SDLK_RETURN);
    step_wait([] { return !key_pending(); });
    step_probe([c] {
      SCOPED_TRACE(c.what);
      EXPECT_EQ(pressed_button, 1) << "one Return pressed OK";
      EXPECT_EQ(name.view(), c.name_after);
      EXPECT_EQ(width, c.width_after);
      EXPECT_FALSE(window_in_use(dialog));
    });
    run_loop();
  }
}

// A modal dialog under the main loop with a name field and a number field: one Esc ends the edit of
// either field, keeps the field's value and closes the dialog through its close procedure, whether
// the field took the keyboard as the dialog opened (the New image and New layer dialogs' names) or
// the user clicked into it.
TEST_F(LoopDesktop, EscInADialogsFieldEndsTheEditAndClosesTheDialog) {
  line_edit_setup();
  static string255 name;
  static int32_t width = 0;
  static int32_t dialog = 0;
  static int32_t closings = 0;
  struct tcase {
    const char* what;
    int32_t auto_click;  // the object clicked as the dialog opens, counted from 0; 0 for none
    int32_t click_y;     // the client row the user clicks, or -1
  } cases[] = {{"the name field, focused as the dialog opens", 1, -1},
               {"the name field, clicked", 0, 12},
               {"the number field, clicked", 0, 38}};
  for (const tcase& c : cases) {
    name = "untitled1";
    width = 100;
    closings = 0;
    dialog = create_window(200, 150, 400, 300, "Dialog", wf_close | wf_modal);
    window_table[dialog].close_proc = [] {
      ++closings;
      close_window(dialog);
    };
    begin_objects();
    add_label(10, 5, "Name:", text_color, 0);
    add_edit(50, 5, 180, 22, &name, ef_string);
    add_edit(50, 30, 180, 47, &width, ef_int32);
    add_button(10, 60, 60, 80, "OK", [] { close_window(dialog); }, 0);
    end_objects(dialog);
    window_table[dialog].auto_click = c.auto_click;
    show_window(dialog);
    if (c.click_y >= 0) step_click(object_area(dialog).x1 + 100, object_area(dialog).y1 + c.click_y);
    step_wait([] { return std::string_view(pump_loop_name()) == "edit"; });
    for (const SDL_Event& ev : typing_events("77")) step(ev);
    step_key(SDLK_ESCAPE);
    step_wait([] { return !key_pending(); });
    step_probe([c] {
      SCOPED_TRACE(c.what);
      EXPECT_FALSE(window_in_use(dialog)) << "one Esc closed the dialog";
      EXPECT_EQ(closings, 1) << "through its close procedure";
      EXPECT_EQ(name.view(), "untitled1") << "the typing was dropped";
      EXPECT_EQ(width, 100);
    });
    run_loop();
    if (window_in_use(dialog)) close_window(dialog);
  }
}

// A modal dialog under the main loop whose name field has the keyboard, either as the dialog opens
// (the New image dialog) or after a click into it: a click on OK whose press and release reach the
// pump together ends the edit and presses OK once.
TEST_F(LoopDesktop, AQuickClickOnOKWhileAFieldTypesPressesIt) {
  line_edit_setup();
  static string255 name;
  static int32_t dialog = 0;
  static int32_t presses = 0;
  static const auto typing = [] { return std::string_view(pump_loop_name()) == "edit"; };
  struct tcase {
    const char* what;
    int32_t auto_click;  // the object clicked as the dialog opens, counted from 0; 0 for none
    bool click_field;    // the user clicks into the name field first
  } cases[] = {{"the name field, focused as the dialog opens", 1, false},
               {"the name field, clicked", 0, true}};
  for (const tcase& c : cases) {
    name = "untitled1";
    presses = 0;
    dialog = create_window(200, 150, 400, 300, "Dialog", wf_close | wf_modal);
    begin_objects();
    add_label(10, 5, "Name:", text_color, 0);
    add_edit(50, 5, 180, 22, &name, ef_string);
    add_button(10, 60, 60, 80, "OK", [] {
      ++presses;
      close_window(dialog);
    }, 0);
    end_objects(dialog);
    window_table[dialog].auto_click = c.auto_click;
    show_window(dialog);
    const tpixelrect area = object_area(dialog);
    if (c.click_field) step_click(area.x1 + 100, area.y1 + 12);
    step_wait(typing);
    step_together(click_events(area.x1 + 30, area.y1 + 70));
    step_wait([] { return !window_in_use(dialog) || typing(); });
    step_probe([c] {
      SCOPED_TRACE(c.what);
      EXPECT_EQ(presses, 1) << "the quick click pressed OK";
      EXPECT_FALSE(window_in_use(dialog));
    });
    run_loop();
    if (window_in_use(dialog)) close_window(dialog);
  }
}

TEST_F(LoopDesktop, ArrowKeysMoveTheFocusAndEscClosesTheDialog) {
  const int32_t dialog = open_button_dialog(2);
  step_key(SDLK_RIGHT);
  step_key(SDLK_RIGHT);
  step_probe([&] { EXPECT_EQ(window_table[dialog].focus_button, 2) << "kept within the buttons"; });
  step_key(SDLK_LEFT);
  step_key(SDLK_RIGHT);
  step_key(SDLK_KP_ENTER);
  step_probe([&] { EXPECT_EQ(pressed_button, 2); });
  step_key(SDLK_ESCAPE);
  step_probe([&] { EXPECT_FALSE(window_in_use(dialog)); });
  run_loop();
}

// Esc closes the active dialog-like window also without a close button: through its owner's close
// procedure when it has one (the progress window forgets its number, a window that refuses stays),
// plainly otherwise. Tool windows, windows with keys of their own and flag 0x1000 are left alone.
TEST_F(LoopDesktop, EscClosesWindowsWithoutACloseButtonThroughTheirOwners) {
  init_ipercent("Saving", nullptr, false);
  const int32_t progress = ipercent_window;
  ASSERT_NE(progress, 0);
  ASSERT_EQ(window_table[progress].flags & wf_close, 0) << "no Cancel, no close button";
  activate_window(progress);
  step_key(SDLK_ESCAPE);
  step_probe([&] {
    EXPECT_FALSE(window_in_use(progress));
    EXPECT_EQ(ipercent_window, 0) << "closed through close_ipercent, its number forgotten";
  });
  static int32_t plain = 0, refusing = 0, no_focus = 0;
  step_probe([&] {
    plain = create_window(200, 150, 400, 300, "Plain", 0);
    show_window(plain);
    activate_window(plain);
  });
  step_key(SDLK_ESCAPE);
  step_probe([&] {
    EXPECT_FALSE(window_in_use(plain)) << "no close procedure: closed plainly";
    refusing = create_window(200, 150, 400, 300, "Busy", 0);
    window_table[refusing].close_proc = [] { note("refused"); };
    show_window(refusing);
    activate_window(refusing);
  });
  step_key(SDLK_ESCAPE);
  step_probe([&] {
    EXPECT_TRUE(window_in_use(refusing)) << "its owner kept it";
    EXPECT_EQ(joined(calls), "refused");
    no_focus = create_window(200, 150, 400, 300, "No focus", wf_no_focus);
    show_window(no_focus);
    activate_window(no_focus);
  });
  step_key(SDLK_ESCAPE);
  step_probe([&] { EXPECT_TRUE(window_in_use(no_focus)) << "flag 0x1000 keeps Esc away"; });
  run_loop();
}

TEST_F(LoopDesktop, EscClosesThePleaseWaitBoxWithoutLeavingItsNumberBehind) {
  open_wait_window("Testing memory", nullptr);
  const int32_t box = wait_window;
  ASSERT_NE(box, 0);
  activate_window(box);
  step_key(SDLK_ESCAPE);
  step_probe([&] {
    EXPECT_FALSE(window_in_use(box));
    EXPECT_EQ(wait_window, 0);
    // A window that now takes the freed number is not the box: closing the box closes nothing.
    last_window_slot = box - 1;
    const int32_t next = create_window(10, 30, 100, 100, "Next", wf_close);
    EXPECT_EQ(next, box);
    close_wait_window();
    EXPECT_TRUE(window_in_use(next));
  });
  run_loop();
}

// A language chosen from the language box's menu by the keyboard: the Return that chose it stays
// with the menu, so the message it brings up is not dismissed by that Return at the loop's first
// key step (the keys come together, as a quick typist's do).
TEST_F(LoopDesktop, TheMenusReturnDoesNotReachTheLoop) {
  language_change_hook = language_change;
  languages = {string255("English"), string255("de")};
  language_count = 2;
  step_click(screen_max_x - 20, 8);  // the language box
  step_together({key_event(SDLK_DOWN), key_event(SDLK_DOWN), key_event(SDLK_RETURN)});
  // The checks wait for the menu to take its keys (a bounded wait: a menu that never closes fails).
  static int32_t waited = 0;
  waited = 0;
  step_wait([] { return open_menu_window_count() == 0 || ++waited > 1000; });
  step_key(SDLK_F13);  // one more pass with a key of no use
  step_wait([] { return key_queue_count == 0 || ++waited > 2000; });
  step_probe([&] {
    EXPECT_EQ(locale_name.view(), "de");
    int32_t messages = 0;
    for (int32_t w = 1; w <= max_windows; ++w)
      messages += window_in_use(w) && window_table[w].close_proc == message_ok;
    EXPECT_EQ(messages, 1) << "the restart notice is still up";
    EXPECT_FALSE(key_pending());
  });
  run_loop();
}

TEST_F(LoopDesktop, LettersReachTheToolsOnlyWhenNoWindowTookThem) {
  activate_window(open_key_window(wf_close, {SDLK_b}));
  step_key(SDLK_b);  // the window's accelerator
  step_key(SDLK_e);  // not listed: a tool key
  step_probe([&] {
    EXPECT_EQ(window_keys, (std::vector<int32_t>{SDLK_b}));
    EXPECT_EQ(joined(calls), "clickedtool(0,96)") << "only E reached the tools (tool 9)";
  });
  run_loop();
}

TEST_F(LoopDesktop, KeysPendingWhileRenderingAreHandledWithoutBlocking) {
  static int32_t pending = -1;
  pending = -1;
  render_pending_ptr = &pending;
  step_together({key_event(SDLK_b), key_event(SDLK_e), key_event(SDLK_v)});
  step_probe([&] { EXPECT_EQ(joined(calls), "clickedtool(24,72)") << "one key per pass"; });
  step_wait([] { return calls.size() >= 3; });
  step_probe([&] {
    EXPECT_EQ(joined(calls), "clickedtool(24,72);clickedtool(0,96);clickedtool(0,0)");
    loop_idle_runs = 0;
  });
  // No event at all: the loop keeps polling, running the idle tasks pass after pass.
  step_wait([] { return loop_idle_runs >= 50; });
  step_probe([&] {
    EXPECT_FALSE(loop_nudged) << "the loop blocked although rendering was pending";
    pending = 0;
  });
  run_loop();
}

TEST_F(LoopDesktop, FontChangeShowsTheRestartNotice) {
  step_probe([&] { font_changed = -1; });
  step(user_event(SDL_USEREVENT + 20));  // any event wakes the pump
  step_probe([&] {
    EXPECT_EQ(font_changed, 0);
    EXPECT_EQ(count_windows_titled("Message"), 1);
  });
  run_loop();
}

TEST_F(LoopDesktop, DroppedFilesGoToTheDropHandler) {
  step_probe([&] {
    files_dropped = -1;
    drop_handle = 77;
  });
  step(user_event(SDL_USEREVENT + 20));
  step_probe([&] {
    EXPECT_EQ(files_dropped, 0);
    EXPECT_EQ(joined(calls), "drop_callback(77)");
  });
  run_loop();
}

// The display shrank below the program's window: the window is fitted to the new screen through
// the resize handler (which keeps the windows on the desktop); a display that grew changes nothing.
TEST_F(LoopDesktop, ADisplayThatShrankBelowTheWindowFitsTheWindowToIt) {
  static std::vector<std::string> resizes;
  static int32_t display_w = 600, display_h = 400;
  resizes.clear();
  screen_resize_hook = [](int32_t w, int32_t h) { resizes.push_back(std::to_string(w) + "x" + std::to_string(h)); };
  desktop_mode_hook = [](int32_t& w, int32_t& h, int32_t& bpp) {
    w = display_w;
    h = display_h;
    bpp = 32;
  };
  step_probe([&] { display_changed = -1; });
  step(user_event(SDL_USEREVENT + 20));
  step_probe([&] {
    EXPECT_EQ(display_changed, 0);
    EXPECT_EQ(joined(resizes), "600x400");
    display_w = 1600;
    display_h = 1200;
    display_changed = -1;
  });
  step(user_event(SDL_USEREVENT + 20));
  step_probe([&] {
    EXPECT_EQ(display_changed, 0);
    EXPECT_EQ(joined(resizes), "600x400") << "a larger display leaves the window as it is";
  });
  run_loop();
  screen_resize_hook = nullptr;
  desktop_mode_hook = nullptr;
}
