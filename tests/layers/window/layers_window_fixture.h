// Shared set-up of the Layers window's tests: the layers unit's desktop with the unit's set-up run
// and its pictures loaded, images of named layers, the Layers window opened tall enough for ten
// rows, screen places of its list, and helpers that find items of a built menu and give layers
// live effects or text that the test owns (taken off the layer again before the image is freed).
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/config/settings_layers.h"
#include "app/config/settings_panels.h"
#include "gui/interaction/dispatch.h"
#include "gui/interaction/popup_menu.h"
#include "gui/windows/redraw.h"
#include "layers/stack/layers_fixture.h"
#include "layers/stack/layers_hooks.h"
#include "layers/window/layer_list_click.h"
#include "layers/window/layer_pictures.h"
#include "layers/window/layers_setup.h"
#include "layers/window/layers_window.h"
#include "os/event_pump.h"
#include "os/input_state.h"
#include "render/canvas/image_window_hooks.h"
#include "support/event_script.h"

class LayersWindowTest : public LayerDesktop {
 protected:
  void SetUp() override {
    LayerDesktop::SetUp();
    if (HasFatalFailure()) return;
    init_proc1();
    load_layer_pictures();
    layer_preview = -1;
    layer_selectedcolor = 1;
    layerlist_scroll = 0;
    layerpanel_image = layerpanel_layer = layerpanel_layerid = 0;
    layer_window_placement = twindowplacement{};
    modifier_word = 0;
    liveeffects_hook = nullptr;
    configure_adjustment_layer_hook = nullptr;
  }
  void TearDown() override {
    tablet_reader_hook = feed_dialog_script;
    modifier_word = 0;
    if (window_in_use(layers_window)) closelayerinfo();
    layers_window = 0;
    // What the test lent its layers is taken back wherever the layers went meanwhile.
    for (int32_t image = 1; image <= image_slot_count; ++image)
      for (int32_t n = 1; image_table[image].in_use && n <= image_table[image].layer_count; ++n) {
        tlayerrecord& l = image_table[image].layers[n - 1];
        for (const auto& list : effect_store)
          if (l.effects == list.data()) l.effects = nullptr, l.effect_count = 0;
        for (ttextlayerrecord* t : texts)
          if (l.text_record == t) l.text_record = nullptr;
      }
    liveeffects_hook = nullptr;
    configure_adjustment_layer_hook = nullptr;
    add_adjustment_layer_hook = nullptr;
    LayerDesktop::TearDown();
  }

  // An RGB image of count layers named L1 .. Ln (bottom first), the top one current.
  static int32_t layered_image(int32_t count, int32_t width = 64, int32_t height = 48) {
    const int32_t image = create_image(width, height, "layered", 72.0f, 0, color_model_rgb);
    for (int32_t n = 1; n <= count; ++n) {
      const int32_t l = layer_on_top(image, width, height);
      image_layer(image, l)->name = "L" + std::to_string(n);
      image_layer(image, l)->visible = -1;
      image_layer(image, l)->random_id = 500 + n;
    }
    current_image = image;
    return image;
  }

  // Live effects of these kinds that the test owns, given to the layer.
  void give_effects(int32_t image, int32_t layer, const std::vector<int32_t>& kinds) {
    auto& list = effect_store.emplace_back(kinds.size());
    for (size_t i = 0; i < kinds.size(); ++i) {
      list[i] = teffectrecord{};
      list[i].kind = kinds[i];
      list[i].enabled = -1;
    }
    tlayerrecord* l = image_layer(image, layer);
    l->effects = list.data();
    l->effect_count = static_cast<int32_t>(kinds.size());
  }
  // Settings of the layer's first effect (the rest zero).
  void give_settings(int32_t image, int32_t layer, const std::vector<std::pair<int32_t, int32_t>>& values) {
    auto& s = settings_store.emplace_back(300, 0);
    for (auto [n, v] : values) s[size_t(n)] = v;
    teffectrecord& e = image_layer(image, layer)->effects[0];
    e.settings = s.data();
    e.setting_count = 300;
  }

  // Opens the window with its client rectangle (100, 40)-(300, 460).
  void open_tall_window() {
    layer_window_placement.x1 = 100;
    layer_window_placement.y1 = 40;
    layer_window_placement.y2 = 460;
    openlayerinfo();
    ASSERT_TRUE(window_in_use(layers_window));
    redraw_window(layers_window);
  }
  // The screen point of a place in the layer list (relative to the list area).
  static int32_t list_x(int32_t x) { return object_area(layers_window).x1 + 3 + x; }
  static int32_t list_y(int32_t y) { return object_area(layers_window).y1 + 43 + y; }
  // A press at a place of the list handed to the window; then scripts what follows the press.
  static void press_list(int32_t x, int32_t y, const std::function<void()>& then = {}) {
    tablet_reader_hook = feed_scripted_event;
    press_now(list_x(x), list_y(y));
    if (then) then();
    click_window(layers_window);
  }

  // The item with the id in the menu or its submenus; nil when there is none.
  static const tmenuitemrecord* item_of(const tmenurecord* menu, int32_t id) {
    if (!menu) return nullptr;
    for (int32_t i = 0; i < menu->count; ++i) {
      const tmenuitemrecord& item = menu->items[i];
      if (item.id == id) return &item;
      if (const tmenuitemrecord* inner = item.submenu ? item_of(item.submenu, id) : nullptr) return inner;
    }
    return nullptr;
  }
  static bool greyed(const tmenurecord* menu, int32_t id) {
    const tmenuitemrecord* item = item_of(menu, id);
    EXPECT_NE(item, nullptr) << "no item " << id;
    return item && (item->flags & mi_greyed);
  }
  static std::string caption(const tmenurecord* menu, int32_t id) {
    const tmenuitemrecord* item = item_of(menu, id);
    return item ? std::string(item->caption.view()) : std::string("(none)");
  }

  std::vector<std::vector<teffectrecord>> effect_store;
  std::vector<std::vector<int32_t>> settings_store;
  std::vector<ttextlayerrecord*> texts;  // lent to text layers
};
