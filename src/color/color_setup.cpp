// Colour management's set-up (see color_setup.h).
#include "color/color_setup.h"

#include "app/config/active_colors.h"
#include "app/config/config.h"
#include "app/config/settings_color.h"
#include "app/dialogs/dialog_hooks.h"
#include "app/run/main_loop_hooks.h"
#include "color/color_engine.h"
#include "color/color_transform.h"
#include "color/fixed_transforms.h"
#include "color/image_mgmt.h"
#include "gui/interaction/popup_menu.h"
#include "image/documents/document_hooks.h"
#include "image/undo/undo_hooks.h"
#include "os/translation.h"
#include "render/kernels/display_rows.h"

// Connects the colour engine to the units that use it through hooks. init_proc4 builds the intent
// menu and stores the routines' addresses; the small functions pass start-up steps on to the
// engine or adapt a routine to a hook's form.
tmenurecord* intent_menu = nullptr;

void manage_opened_image(int32_t image, std::string_view profile_name) { image_mgmt_apply(image, profile_name); }

void color_profile_counts(int32_t& loaded, int32_t& known) {
  loaded = 0;
  // An open handle counts once, however many users share it.
  for (const tprofilerecord& p : profile_list)
    if (p.handle) ++loaded;
  known = profile_count();
}

void prepare_color_management() { prepare_color_engine(); }

void finish_color_management() { make_remaining_fixed_transforms(); }

// The setting is passed by reference, so the engine can switch it off itself.
void start_color_management() { init_color_management(system_folder.view(), user_folder.view(), color_management); }

void init_proc4() {
  // A repeated call keeps the existing menu and only assigns the hooks again.
  if (!intent_menu) {
    new_menu();
    // The order carries meaning: item 2 stands for intent 1, so moving items would select other
    // intents.
    add_menu_item(tr("Perceptual"), 0);
    add_menu_item(tr("Relative colorimetric"), 0);
    add_menu_item(tr("Saturation"), 0);
    add_menu_item(tr("Absolute colorimetric"), 0);
    intent_menu = get_current_menu();
  }
  cms_do_transform_hook = do_transform;
  color_transform_hook = color_transform;
  find_profile_hook = find_profile;
  open_profile_hook = open_profile;
  get_transform_hook = get_transform;
  release_transform_hook = release_transform;
  close_profile_hook = close_profile;
  undo_colormgmt_hook = undo_colormgmt;
  profile_counts_hook = color_profile_counts;
  transform_count_hook = transform_count;
  free_color_management_hook = free_color_management;
}
