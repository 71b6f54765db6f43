// The global shortcuts: which command each key with its modifiers reaches, with and without a
// current image, the conditions some of them test first, the view toggles, the tool letters with
// their variant cycles, the digit keys and the workspace keys.
#include <algorithm>

#include "gui/windows/arrange.h"
#include "main_loop_fixture.h"

namespace {

// An empty expected text is a check too: the key must then make no recorded call at all. Effects
// that are not recorded calls, such as a flag flipped or a layer changed, need a probe of their
// own after the cases.
struct tkeycase {
  int32_t key;
  int32_t modifiers;
  std::string expected;  // the calls the key makes, joined by ';'
};

// One key per case, the calls it made checked after its pass.
void script_cases(const std::vector<tkeycase>& cases) {
  // This only adds steps to the script; the keys are handled once the test calls run_loop. Several
  // calls can therefore be mixed with probes and single steps, and all of them play in the order
  // in which they were added.
  for (const tkeycase& c : cases) {
    // The clearing has to be a step itself. A plain calls.clear() here would run while the script
    // is still being built, and the calls of one key would then pile up into the next key's check.
    LoopDesktop::step_probe([] { calls.clear(); });
    LoopDesktop::step_key(c.key, c.modifiers);
    // The case is captured by value because the vector is usually a temporary of the caller's
    // statement, gone by the time run_loop plays this probe. A reference would dangle.
    LoopDesktop::step_probe([c] {
      EXPECT_EQ(joined(calls), c.expected) << "key " << c.key << " with modifiers " << c.modifiers;
    });
  }
}

// Image 1 in its window, with a selection, history, a last selection and a clipboard buffer.
class ImageKeys : public LoopDesktop {
 protected:
  void SetUp() override {
    LoopDesktop::SetUp();
    // A fatal assertion in the base SetUp only returns from that function, so without this test
    // the lines below would go on with a desktop that was not set up.
    if (HasFatalFailure()) return;
    window = open_image_window(1);
    // Flags in these tables are -1 for set and 0 for clear. This one and the next two give copy,
    // cut, deselect, undo, history and reselect something to act on;
    // ShortcutsThatTestTheImageFirst takes them away again.
    image_table[1].has_selection = -1;
    undo_history[1].step_count = 2;
    last_selection[1].present = -1;
    // The 7 comes back as the first argument of runeffect(7,1), the call expected of Ctrl+F.
    last_effect = 7;
    last_effect_ptr = &last_effect;
    // The pointer rests here when the test's own steps begin, which is where the 120,130 in the
    // expected zooms of Ctrl+Space comes from.
    step_motion(120, 130);
  }
  int32_t window = 0;
  // Static because last_effect_ptr keeps its address: googletest makes a new fixture object for
  // each test, and a plain member would leave the pointer dangling once that object is gone.
  static inline int32_t last_effect = 0;
};

}  // namespace

TEST_F(ImageKeys, ShortcutsOnTheCurrentImage) {
  const std::string w = std::to_string(window);
  // The canvas centre of the window: its origin plus the middle of the canvas corners.
  const std::string cx = std::to_string(window_table[window].x1 + 100);
  const std::string cy = std::to_string(window_table[window].y1 + 90);
  // Zooms by the 0, minus and plus keys are centred on the canvas, so they share this prefix.
  // Ctrl+Space zooms about the pointer instead and has its coordinates written out in its case.
  const std::string zoom_prefix = "image_setzoom(1," + cx + "," + cy + ",";
  // The commands are recorded, not carried out, so the image keeps its state from case to case:
  // Ctrl+D comes before Ctrl+X, yet the cut still finds a selection. Ctrl with a digit passes the
  // digit plus 7 as the fill, so 0 gives 7, 2 gives 9 and 4 gives 11. Delete passes the current
  // layer, 2, as its second argument. Alt+S makes two calls, the menu bar being offered the key
  // before the save.
  script_cases({
      {SDLK_0, m_ctrl | m_alt, zoom_prefix + "0,0,0)"},
      {SDLK_0, m_ctrl | m_alt | m_shift, zoom_prefix + "0,0,0)"},
      {SDLK_f, m_ctrl, "runeffect(7,1)"},
      {SDLK_f, m_ctrl | m_shift, "runeffect(7,1)"},
      {SDLK_DELETE, 0, "apply_fillwith(1,2,3,100)"},
      {SDLK_DELETE, m_ctrl, "apply_fillwith(1,2,3,100)"},
      {SDLK_F6, 0, "gavro_effect_explorer(0)"},
      {SDLK_SPACE, m_ctrl, "image_setzoom(1,120,130,3,1,0)"},
      {SDLK_0, m_ctrl, "fillimagewith(1,7,0)"},
      {SDLK_2, m_ctrl, "fillimagewith(1,9,0)"},
      {SDLK_4, m_ctrl, "fillimagewith(1,11,0)"},
      {SDLK_a, m_ctrl, "selectall(1)"},
      {SDLK_b, m_ctrl, "adjust_balance(1,0)"},
      {SDLK_c, m_ctrl, "clipboard_copy(1,0,0)"},
      {SDLK_d, m_ctrl, "deselect(1)"},
      {SDLK_e, m_ctrl, "mergedown(1)"},
      {SDLK_h, m_ctrl, "view_undo_history(1,0)"},
      {SDLK_i, m_ctrl, "adjust_invert(1,0)"},
      {SDLK_l, m_ctrl, "adjust_levels(1,0)"},
      {SDLK_m, m_ctrl, "adjust_curves(1,0)"},
      {SDLK_u, m_ctrl, "adjust_hue(1,0)"},
      {SDLK_n, m_ctrl, "image_new"},
      {SDLK_o, m_ctrl, "image_open(1,1,1,0)"},
      {SDLK_p, m_ctrl, "print_image(1)"},
      {SDLK_s, m_ctrl, "save_image(1,0,0,0)"},
      {SDLK_v, m_ctrl, "clipboard_paste(1,0)"},
      {SDLK_x, m_ctrl, "clipboard_copy(1,0,1)"},
      {SDLK_z, m_ctrl, "image_undo(1)"},
      {SDLK_s, m_ctrl | m_alt | m_shift, "image_save_forweb(1,0)"},
      {SDLK_SPACE, m_ctrl | m_alt, "zoomout_click(1)"},
      {SDLK_COMMA, m_ctrl | m_alt, "fillimagewith(1,1,1)"},
      {SDLK_PERIOD, m_ctrl | m_alt, "fillimagewith(1,2,1)"},
      {SDLK_COMMA, m_ctrl, "fillimagewith(1,1,0)"},
      {SDLK_PERIOD, m_ctrl, "fillimagewith(1,2,0)"},
      {SDLK_i, m_ctrl | m_alt, "image_size(1,1,0)"},
      {SDLK_c, m_ctrl | m_alt, "image_size(1,1,1)"},
      {SDLK_t, m_ctrl, "repeat_run_newest"},
      {SDLK_l, m_ctrl | m_alt | m_shift, "adjust_autocontrast(1)"},
      {SDLK_LEFTBRACKET, m_ctrl, ""},  // frames only
      {SDLK_RIGHTBRACKET, m_ctrl, ""},
      {SDLK_d, m_ctrl | m_shift, "reselect(1)"},
      {SDLK_e, m_ctrl | m_shift, "flattenlayers(1,1)"},
      {SDLK_i, m_ctrl | m_shift, "invertselection(1)"},
      {SDLK_l, m_ctrl | m_shift, "adjust_autobalance(1,0)"},
      {SDLK_n, m_ctrl | m_shift, "newlayer_real(1,1)"},
      {SDLK_s, m_ctrl | m_shift, "save_image(1,1,0,0)"},
      {SDLK_u, m_ctrl | m_shift, "adjust_desaturate(1,0)"},
      {SDLK_w, m_ctrl | m_shift, "close_all_images"},
      {SDLK_LEFTBRACKET, m_shift, "layer_tofront"},
      {SDLK_RIGHTBRACKET, m_shift, "layer_toback"},
      {SDLK_LEFTBRACKET, 0, "brush_size_step(-5)"},
      {SDLK_RIGHTBRACKET, 0, "brush_size_step(5)"},
      {SDLK_BACKSPACE, m_ctrl, "fillimagewith(1,3,0)"},
      {SDLK_MINUS, m_ctrl, zoom_prefix + "-1,0,0)"},
      {SDLK_KP_MINUS, m_ctrl, zoom_prefix + "-1,0,0)"},
      {SDLK_EQUALS, m_ctrl, zoom_prefix + "3,0,0)"},
      {SDLK_PLUS, m_ctrl, zoom_prefix + "3,0,0)"},
      {SDLK_KP_PLUS, m_ctrl, zoom_prefix + "3,0,0)"},
      {SDLK_c, m_ctrl | m_shift, "clipboard_copy(1,1,0)"},
      {SDLK_y, m_shift, "clipboard_import"},
      {SDLK_s, m_alt, ("menubar_hotkey(" + std::to_string(SDLK_s) + ");save_image(1,1,0,1)")},
      {SDLK_5, m_alt, "open_recent_file(5)"},
      {SDLK_F1, m_ctrl, "assistant_openpage(index)"},
      {SDLK_F1, 0, "assistant_openpage(help)"},
      {SDLK_F5, 0, "browse_images(0)"},
      {SDLK_x, 0, "swap_colors"},
      {SDLK_g, m_ctrl | m_shift, ""},  // no such shortcut
  });
  step_probe([&] { calls.clear(); });
  step_key(SDLK_w, m_ctrl);  // last: it closes the image's window
  // The argument is the window's number, not the image's, which is why it is taken from w rather
  // than written as 1.
  step_probe([&] { EXPECT_EQ(joined(calls), "closeimage(" + w + ")"); });
  // The probes above hold references to this test's locals, so the script has to be played before
  // the body returns.
  run_loop();
}

TEST_F(ImageKeys, ShortcutsThatTestTheImageFirst) {
  image_table[1].has_selection = 0;
  undo_history[1].step_count = 0;
  last_selection[1].present = 0;
  // With a single layer there is nothing below to merge into and no order to change, so Ctrl+E and
  // Shift+[ must stay silent.
  image_table[1].current_layer = 1;
  image_table[1].layer_count = 1;
  clipboard_current_hook = [] { return int32_t{0}; };
  // SetUp still offers effect 7 as the last one, so it is the running effect alone that keeps
  // Ctrl+F from starting it.
  effect_running_hook = [](int32_t) { return true; };
  script_cases({
      {SDLK_c, m_ctrl, ""},
      {SDLK_d, m_ctrl, ""},
      {SDLK_x, m_ctrl, ""},
      {SDLK_i, m_ctrl | m_shift, ""},
      {SDLK_d, m_ctrl | m_shift, ""},
      {SDLK_z, m_ctrl, ""},
      {SDLK_h, m_ctrl, ""},
      {SDLK_v, m_ctrl, ""},
      {SDLK_e, m_ctrl, ""},
      {SDLK_f, m_ctrl, ""},
      {SDLK_LEFTBRACKET, m_shift, ""},
      {SDLK_DELETE, 0, "apply_fillwith(1,1,2,100)"},  // layer 1: the background colour
  });
  run_loop();
}

TEST_F(LoopDesktop, WithoutAnImageOnlySomeShortcutsAct) {
  // Alt+S still reaches the menu bar, but the save that follows it when there is an image is
  // missing. Brush size, new, open, close all and clipboard import do not depend on an image.
  script_cases({
      {SDLK_a, m_ctrl, ""},
      {SDLK_s, m_ctrl, ""},
      {SDLK_s, m_alt, ("menubar_hotkey(" + std::to_string(SDLK_s) + ")")},
      {SDLK_DELETE, 0, ""},
      {SDLK_UP, 0, ""},
      {SDLK_MINUS, 0, ""},
      {SDLK_n, m_ctrl, "image_new"},
      {SDLK_o, m_ctrl, "image_open(1,1,1,0)"},
      {SDLK_w, m_ctrl | m_shift, "close_all_images"},
      {SDLK_RIGHTBRACKET, 0, "brush_size_step(5)"},
      {SDLK_y, m_shift, "clipboard_import"},
  });
  run_loop();
}

TEST_F(ImageKeys, ArrowsMoveLayerOrSelectionByOneOrTenButScrollByTheMoveValue) {
  // The two limits differ on purpose: sideways there are 100 to scroll, while up and down there is
  // nothing, and there the arrow moves the canvas origin instead.
  image_table[1].scroll_limit_x = 100;
  image_table[1].scroll_limit_y = 0;
  image_move_value = 16;
  // The tool is changed in a step, not directly, since the keys of all three parts run later: a
  // plain assignment would leave every one of them with the last tool set.
  step_probe([] { current_tool = 1; });
  script_cases({{SDLK_RIGHT, 0, "movelayer(1,-1,-1,1,0)"}, {SDLK_UP, m_shift, "movelayer(1,-1,-1,0,-10)"}});
  // With this tool and a selection the arrows move the selection. Ctrl leaves the distance at 1;
  // only Shift makes it 10.
  step_probe([] { current_tool = 3; });
  script_cases(
      {{SDLK_LEFT, m_shift, "selection_move(1,-10,0)"}, {SDLK_DOWN, m_ctrl, "selection_move(1,0,1)"}});
  step_probe([] { current_tool = 8; });
  // Two presses of 16 each, one with Shift and one without, give the 32 checked next. Scrolling
  // changes scroll_x directly, so no call is recorded.
  script_cases({{SDLK_RIGHT, m_shift, ""}, {SDLK_RIGHT, 0, ""}});
  step_probe([] { EXPECT_EQ(image_table[1].scroll_x, 32) << "Shift does not change the scroll step"; });
  // From 32, ten steps of 16 would reach 192; the limit stops them at 100.
  for (int i = 0; i < 10; ++i) step_key(SDLK_RIGHT);
  step_probe([] { EXPECT_EQ(image_table[1].scroll_x, 100) << "kept within the scroll limit"; });
  // Left goes from 100 back to 84. Down meets the vertical limit of 0 and so becomes a move of the
  // canvas origin by the same 16.
  script_cases({{SDLK_LEFT, 0, ""}, {SDLK_DOWN, 0, "move_canvas_origin(1,0,16)"}});
  step_probe([] { EXPECT_EQ(image_table[1].scroll_x, 84); });
  run_loop();
}

// A key held past the repeat delay as the pump gets it: its press, the repeats SDL queues while it
// is down and its release, each in a pass of its own. The keys whose press starts a rule that lasts
// while they are held (the pan, the zoom rectangle, the zoom-out click) start it once; the repeats
// of a key without such a rule act as presses, as arrows and typing do.
TEST_F(ImageKeys, RepeatsOfAHeldKeyStartItsRuleOnlyOnce) {
  const struct {
    int32_t key, modifiers;
    std::string call;
    int32_t times;
  } cases[] = {
      {SDLK_SPACE, 0, "image_pan(1,1,1,1)", 1},
      {SDLK_SPACE, m_ctrl, "image_setzoom(1,120,130,3,1,0)", 1},
      {SDLK_SPACE, m_ctrl | m_alt, "zoomout_click(1)", 1},
      {SDLK_RIGHT, 0, "move_canvas_origin(1,10,0)", 4},
  };
  for (const auto& c : cases) {
    step_probe([] { calls.clear(); });
    step(key_event(c.key, 0, c.modifiers));
    // With the press above this makes four key-down events before the release. A key with a rule
    // of its own must turn them into one call, the arrow into four.
    for (int i = 0; i < 3; ++i) step(key_event(c.key, 0, c.modifiers));  // SDL's repeats
    step(key_event(c.key, 0, 0, SDL_KEYUP));
    // Capturing by reference is sound here, unlike in script_cases, because the array of cases
    // lives until run_loop has returned.
    step_probe([&c] {
      EXPECT_EQ(joined(calls), joined(std::vector<std::string>(static_cast<size_t>(c.times), c.call)))
          << "key " << c.key << " with modifiers " << c.modifiers;
    });
  }
  run_loop();
}

// On a US keyboard "+" is Shift with the "=" key: with Ctrl it zooms in as Ctrl and plus do (either
// Shift key), and without Ctrl it steps to the layer above as plus does.
TEST_F(ImageKeys, ShiftWithTheEqualsKeyIsThePlusKey) {
  const std::string cx = std::to_string(window_table[window].x1 + 100);
  const std::string cy = std::to_string(window_table[window].y1 + 90);
  const std::string zoom_in = "image_setzoom(1," + cx + "," + cy + ",3,0,0)";
  script_cases({{SDLK_EQUALS, m_ctrl | m_shift, zoom_in},
                {SDLK_EQUALS, m_ctrl | KMOD_RSHIFT, zoom_in},
                {SDLK_EQUALS, m_ctrl, zoom_in}});
  // The three zooms must not have stepped the layer as well: it is still the 2 the image started
  // with.
  step_probe([] { EXPECT_EQ(image_table[1].current_layer, 2); });
  script_cases({{SDLK_EQUALS, m_shift, ""}});
  step_probe([] { EXPECT_EQ(image_table[1].current_layer, 3) << "the layer above"; });
  // Adding Alt makes it no shortcut: neither the zoom nor any other recorded call may follow.
  script_cases({{SDLK_EQUALS, m_ctrl | m_shift | m_alt, ""}});
  run_loop();
}

TEST_F(ImageKeys, MinusAndPlusStepLayersOrFramesAndCtrlBracketsMoveAFrame) {
  script_cases({{SDLK_MINUS, 0, ""}});
  step_probe([] {
    EXPECT_EQ(image_table[1].current_layer, 1);
    EXPECT_EQ(last_panel_image, 1);
  });
  // From layer 1 the minus stays at 1, then the three pluses go to 2, to 3 and stay at 3.
  script_cases({{SDLK_MINUS, 0, ""}, {SDLK_KP_PLUS, 0, ""}, {SDLK_PLUS, 0, ""}, {SDLK_PLUS, 0, ""}});
  // The frame is set to 3 together with the animation flag because an outer pass that finds the
  // frame and the current layer different records invalidate_image and waitwhilerender, which are
  // not the keys' doing.
  step_probe([] {
    EXPECT_EQ(image_table[1].current_layer, 3) << "kept within the layers";
    image_table[1].animation = -1;
    render_state[1].frame = 3;  // the frame shown is already the current layer
  });
  // The same keys now step frames, and Ctrl with a bracket, silent on a still image in the first
  // test, moves the frame.
  script_cases({{SDLK_KP_MINUS, 0, "previousframe"},
                {SDLK_PLUS, 0, "nextframe"},
                {SDLK_LEFTBRACKET, m_ctrl, "layer_tofront"},  // Arrange frame > To end
                {SDLK_RIGHTBRACKET, m_ctrl, "layer_toback"}});  // To beginning
  run_loop();
}

TEST_F(ImageKeys, ViewTogglesFlipTheirFlags) {
  // The flags start from a mixture of 0 and -1, so that both switching on and switching off are
  // covered.
  show_grid = 0;
  show_guides = -1;
  show_rulers = 0;
  show_slices = 0;
  show_maps = -1;
  script_cases({{SDLK_g, m_ctrl, ""},
                {SDLK_j, m_ctrl, ""},
                {SDLK_r, m_ctrl, ""},
                {SDLK_e, m_ctrl | m_alt, ""},
                {SDLK_m, m_ctrl | m_alt, ""}});
  step_probe([] {
    EXPECT_EQ(show_grid, -1);
    EXPECT_EQ(show_guides, 0);
    EXPECT_EQ(show_rulers, -1);
    EXPECT_EQ(show_slices, -1);
    EXPECT_EQ(show_maps, 0);
  });
  run_loop();
}

TEST_F(ImageKeys, LayersWindowTakesOpacityAndBlendModeKeys) {
  static int32_t opacity = 50, blend = 2, page = 1;
  // The statics are initialised only once in a process, so they are set again here for a run that
  // repeats the test. They are static because the pointers set below keep their addresses and the
  // probes use them without a capture.
  opacity = 50, blend = 2, page = 1;
  static tmenurecord list{};
  static tmenuitemrecord items[5]{};
  // Blend modes count from 1 and the array from 0, so index 2 is the entry that a step from 2 or
  // from 4 has to pass over.
  items[2].flags = mi_separator;  // entry 3
  list = tmenurecord{};
  list.count = 5;
  list.items = items;
  layerpanel_opacity_ptr = &opacity;
  layerpanel_blendmode_ptr = &blend;
  blendmode_list_ptr = &list;
  layerinfo_tab_ptr = &page;
  step_key(SDLK_3, m_shift);
  step_probe([] { EXPECT_EQ(opacity, 50) << "the Layers window is closed"; });
  // Opened in a step, so that the Shift+3 before it still finds the window closed.
  step_probe([] { panel_windows[panel_layers] = create_window(450, 40, 600, 300, "Layers", wf_tool); });
  // The digit times ten is the opacity, 3 giving 30, while 0 stands for 100.
  step_key(SDLK_3, m_shift);
  step_probe([] { EXPECT_EQ(opacity, 30); });
  step_key(SDLK_0, m_shift);
  step_probe([] { EXPECT_EQ(opacity, 100); });
  step_key(SDLK_KP_PLUS, m_shift);
  step_probe([] { EXPECT_EQ(blend, 4) << "the separator is skipped"; });
  step_key(SDLK_KP_PLUS, m_shift);
  step_key(SDLK_KP_PLUS, m_shift);
  step_probe([] { EXPECT_EQ(blend, 5) << "the last entry stays"; });
  // From 5 the first press gives 4 and the second passes over the separator at 3 to reach 2.
  step_key(SDLK_KP_MINUS, m_shift);
  step_key(SDLK_KP_MINUS, m_shift);
  step_probe([] {
    EXPECT_EQ(blend, 2);
    EXPECT_EQ(image_table[1].current_layer, 2) << "Shift+keypad minus is not the layer key";
    page = 2;
  });
  step_key(SDLK_KP_MINUS, m_shift);
  step_probe([] { EXPECT_EQ(blend, 2) << "not on the layer list"; });
  run_loop();
}

TEST_F(ImageKeys, CtrlKLocksTheMagnifierOnThePointsImagePixel) {
  step_key(SDLK_k, m_ctrl);
  step_probe([] { EXPECT_EQ(quickzoom_locked, 0) << "neither the palette nor the zoom options are open"; });
  step_probe(
      [] { panel_windows[panel_quickzoom] = create_window(450, 40, 600, 200, "Quick zoom", wf_tool); });
  // The image's pixel 0,0 lies at 100,100 on the screen here, so this point is pixel 50,70.
  step_motion(150, 170);
  step_key(SDLK_k, m_ctrl);
  step_probe([] {
    EXPECT_EQ(quickzoom_locked, -1);
    EXPECT_EQ(quickzoom_lock_x, 50);
    EXPECT_EQ(quickzoom_lock_y, 70);
  });
  step_key(SDLK_k, m_ctrl);
  // Clearing the palette's entry leaves the zoom tool, 14, with its compact page as the only
  // reason for Ctrl+K to work.
  step_probe([] {
    EXPECT_EQ(quickzoom_locked, 0);
    panel_windows[panel_quickzoom] = 0;
    current_tool = 14;
    zoom_options_compact_hook = [] { return true; };
  });
  step_key(SDLK_k, m_ctrl);
  step_probe([] { EXPECT_EQ(quickzoom_locked, -1) << "the zoom tool's compact page"; });
  run_loop();
}

// ---- Tools and digits ----

TEST_F(LoopDesktop, ToolLettersClickTheToolsCell) {
  // The cells are 24 wide and high in two columns, odd tool numbers on the left: tool 9 (E) is in
  // the fifth row, so 0,96, and tool 20 (R) in the tenth, so 24,216. The cell at 24,240 has no
  // letter in this list.
  script_cases({
      {SDLK_v, 0, "clickedtool(0,0)"},    {SDLK_m, 0, "clickedtool(24,0)"},
      {SDLK_q, 0, "clickedtool(0,24)"},   {SDLK_w, 0, "clickedtool(24,24)"},
      {SDLK_s, 0, "clickedtool(0,48)"},   {SDLK_c, 0, "clickedtool(24,48)"},
      {SDLK_a, 0, "clickedtool(0,72)"},   {SDLK_b, 0, "clickedtool(24,72)"},
      {SDLK_e, 0, "clickedtool(0,96)"},   {SDLK_y, 0, "clickedtool(24,96)"},
      {SDLK_j, 0, "clickedtool(0,120)"},  {SDLK_f, 0, "clickedtool(24,120)"},
      {SDLK_h, 0, "clickedtool(0,144)"},  {SDLK_z, 0, "clickedtool(24,144)"},
      {SDLK_g, 0, "clickedtool(0,168)"},  {SDLK_t, 0, "clickedtool(24,168)"},
      {SDLK_p, 0, "clickedtool(0,192)"},  {SDLK_l, 0, "clickedtool(24,192)"},
      {SDLK_d, 0, "clickedtool(0,216)"},  {SDLK_r, 0, "clickedtool(24,216)"},
      {SDLK_u, 0, "clickedtool(0,240)"},  {SDLK_n, 0, "clickedtool(0,264)"},
      {SDLK_o, 0, "clickedtool(24,264)"}, {SDLK_k, 0, "clickedtool(0,288)"},
      {SDLK_i, 0, "clickedtool(24,288)"}, {SDLK_b, m_shift, ""},  // letters with a modifier are not tool keys
  });
  run_loop();
}

TEST_F(LoopDesktop, TheCurrentToolsLetterStepsItsVariant) {
  // The Tools window is open so that each change of variant can be seen to redraw it, as
  // panel_window(1) in pass_calls.
  panel_windows[panel_tools] = create_window(400, 40, 460, 360, "Tools", wf_tool);
  current_tool = 3;
  selection_kind = 1;
  step_key(SDLK_q);
  step_probe([] { EXPECT_EQ(selection_kind, 2) << "circular"; });
  step_key(SDLK_q);
  step_probe([] { EXPECT_EQ(selection_kind, 4) << "horizontal line"; });
  step_key(SDLK_q);
  step_probe([] { EXPECT_EQ(selection_kind, 5) << "vertical line"; });
  // The kinds run 1, 2, 4, 5, 7, 8 and then 1 again, so these three presses go from 5 to 7, to 8
  // and back to 1.
  step_key(SDLK_q);
  step_key(SDLK_q);
  step_key(SDLK_q);
  step_probe([] {
    EXPECT_EQ(selection_kind, 1) << "7, 8 and back to 1";
    EXPECT_EQ(joined(calls), "") << "the tool itself is not clicked again";
    // At least six, one for each press; other passes may redraw the panel too, so the count is not
    // exact.
    EXPECT_GE(std::count(pass_calls.begin(), pass_calls.end(), "panel_window(1)"), 6);
    current_tool = 20;
    rectangle_mode = 4;
  });
  step_key(SDLK_r);
  step_probe([] { EXPECT_EQ(rectangle_mode, 1) << "wraps after its last value"; });
  step_probe([] {
    current_tool = 10;
    current_brushfx = 2;
    brushfx_count_hook = [] { return int32_t{4}; };
    brushfx_named_hook = [](int32_t k) { return k != 3; };
  });
  // Of four kinds the third has no name, so the step from 2 lands on 4, and the next one wraps to
  // 1.
  step_key(SDLK_y);
  step_probe([] { EXPECT_EQ(current_brushfx, 4) << "the unnamed kind is skipped"; });
  step_key(SDLK_y);
  step_probe([] {
    EXPECT_EQ(current_brushfx, 1);
    brushfx_count_hook = nullptr;
  });
  run_loop();
}

TEST_F(LoopDesktop, DigitsSetThePressure) {
  const std::pair<int32_t, int32_t> digits[] = {{SDLK_1, 10}, {SDLK_5, 50}, {SDLK_9, 90}, {SDLK_0, 100}};
  for (const auto& [key, pressure] : digits) {
    step_key(key);
    step_probe([pressure] { EXPECT_EQ(brush_pressure, pressure); });
  }
  // 40 differs from the 50 that a plain 5 would set, so a digit acting despite Ctrl would show.
  step_probe([] { brush_pressure = 40; });
  step_key(SDLK_5, m_ctrl);
  step_probe([] { EXPECT_EQ(brush_pressure, 40) << "only without modifiers"; });
  run_loop();
}

// ---- Windows and workspaces ----

TEST_F(LoopDesktop, ShiftFunctionKeysSwitchOnlyToWorkspacesThatExist) {
  // The steps below rest on this count: F10 has to be one past the end until the probe further
  // down raises it to 10.
  ASSERT_EQ(workspace_count, 9);
  step_key(SDLK_F3, m_shift);
  step_probe([] { EXPECT_EQ(current_workspace, 3); });
  step_key(SDLK_F10, m_shift);
  step_probe([] { EXPECT_EQ(current_workspace, 3) << "there is no tenth workspace"; });
  step_key(SDLK_F9, m_shift);
  step_probe([] { EXPECT_EQ(current_workspace, 9); });
  step_probe([] { workspace_count = 10; });
  step_key(SDLK_F10, m_shift);
  step_probe([] { EXPECT_EQ(current_workspace, 10); });
  run_loop();
}

TEST_F(LoopDesktop, TabStepsThroughTheDocumentWindows) {
  const int32_t first = open_image_window(1, 20, 40);
  const int32_t second = open_image_window(2, 200, 100);
  // The second window was opened last, so Tab goes on to the first and Shift+Tab comes back.
  step_key(SDLK_TAB);
  step_probe([&] { EXPECT_EQ(active_window, first); });
  step_key(SDLK_TAB, m_shift);
  step_probe([&] { EXPECT_EQ(active_window, second); });
  run_loop();
}

TEST_F(LoopDesktop, F10MinimisesAndF11HidesTheToolWindows) {
  const int32_t document = open_image_window(1, 20, 40);
  // Created with a close button only, so F10 has to pass it over, and as the top window left it
  // becomes the active one.
  const int32_t dialog = create_window(300, 250, 420, 330, "Dialog", wf_close);
  const int32_t tool = create_window(450, 40, 600, 200, "Palette", wf_tool);
  // Like the palette but with wf_fixed, which alone must keep F11 from hiding it.
  const int32_t fixed = create_window(450, 250, 600, 300, "Fixed", wf_tool | wf_fixed);
  for (int32_t w : {dialog, tool, fixed}) show_window(w);
  step_key(SDLK_F10);
  step_probe([&] {
    EXPECT_EQ(window_table[document].minimized, -1);
    EXPECT_EQ(window_table[dialog].minimized, 0) << "no minimise button";
    EXPECT_EQ(active_window, dialog) << "the top window left is activated";
  });
  step_key(SDLK_F11);
  step_probe([&] {
    EXPECT_EQ(window_table[tool].hidden, -1);
    EXPECT_EQ(window_table[fixed].hidden, 0);
  });
  step_key(SDLK_F11);
  step_probe([&] { EXPECT_EQ(window_table[tool].hidden, 0); });
  run_loop();
}

TEST_F(LoopDesktop, F7RedrawsTheTopBarWhateverIsHeld) {
  script_cases({{SDLK_F7, 0, "draw_top_bar"}, {SDLK_F7, m_ctrl | m_shift, "draw_top_bar"}});
  run_loop();
}
