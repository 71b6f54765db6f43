// Creating new documents from the New image dialog: an image (with colour management when the
// working space asks for it), an animation of frames, an image from a template with its guides,
// and the image window each gets (see newimage.h).
#include <new>
#include <string>

#include "app/config/active_colors.h"
#include "app/config/settings_color.h"
#include "app/resources/templates.h"
#include "app/resources/units.h"
#include "app/ui/message.h"
#include "app/ui/progress.h"
#include "image/documents/document_hooks.h"
#include "commands/newimage.h"
#include "gui/windows/redraw.h"
#include "gui/windows/window_table.h"
#include "image/records/images.h"
#include "image/memory/vbuffer.h"
#include "os/hooks.h"
#include "os/memory.h"
#include "os/rounding.h"
#include "os/text_strings.h"
#include "os/translation.h"
#include "render/canvas/image_window.h"
#include "render/compositor/render_road.h"
#include "render/compositor/render_state.h"

namespace {

constexpr int32_t document_image = 1, document_animation = 2;
constexpr int32_t content_background = 1, content_transparent = 3;
constexpr int32_t model_item_hdr = 5;
constexpr int32_t policy_unmanaged = 1;
constexpr int32_t frames_between_esc_checks = 64;
// The colour-management engine's pixel format of the monitor side: blue, green, red and one extra
// byte, as the display composite holds them.
constexpr uint32_t monitor_format = 0x44499;
// Management modes of an image: through a transform, or working space and monitor alike.
constexpr int32_t managed_transform = 1, managed_same_profile = 4;

// What a model item of the dialog makes: the image's colour model, its working space and policy, and
// the engine's pixel format of its pixels (grey, RGB, CMYK with its spare bytes, Lab, each with the
// transparency byte).
struct tmodelitem {
  int32_t color_model;
  const string255* working_space;  // nil: never managed
  int32_t policy_index;            // into working_policies (RGB, CMYK, grey, Lab)
  uint32_t input_format;
};
const tmodelitem model_items[] = {
    {color_model_gray, &working_gray, 2, 0x30089}, {color_model_rgb, &working_rgb, 0, 0x40099},
    {color_model_cmyk, &working_cmyk, 1, 0x60221}, {color_model_lab, &working_lab, 3, 0xA0099},
    {color_model_hdr, nullptr, 0, 0},
};

const tmodelitem& model_item() {
  const int32_t item = newimage_model >= 1 && newimage_model <= model_item_hdr ? newimage_model : 2;
  return model_items[item - 1];
}

// The profiles and the transform of a managed image.
struct tmanagement {
  bool managed = false;
  void* working = nullptr;
  void* monitor = nullptr;
  void* transform = nullptr;
};

// Without the colour-management library images are made unmanaged; otherwise the setting and the
// model's policy decide. False, with the reason shown, when a managed image cannot be had.
bool prepare_management(const tmodelitem& item, tmanagement& m) {
  m = tmanagement{};
  if (!color_management_loaded || !color_management || !item.working_space ||
      working_policies[item.policy_index] <= policy_unmanaged)
    return true;
  const int32_t working_index = call_hook_or(0, find_profile_hook, item.working_space->view());
  if (working_index == 0) {
    message(format_text1(tr("Cannot locate \"%s\" color profile."), item.working_space->view()).view());
    return false;
  }
  m.working = call_hook_or(nullptr, open_profile_hook, working_index);
  if (!m.working) {
    message(tr("Error loading selected working space profile."));
    return false;
  }
  const int32_t monitor_index = call_hook_or(0, find_profile_hook, working_monitor.view());
  if (monitor_index == 0) {
    message(tr("Cannot locate monitor color profile."));
    return false;
  }
  m.monitor = call_hook_or(nullptr, open_profile_hook, monitor_index);
  if (!m.monitor) {
    message(tr("Error loading selected monitor profile."));
    return false;
  }
  m.transform = call_hook_or(nullptr, get_transform_hook, m.working, item.input_format, m.monitor, monitor_format,
                             color_management_intent - 1, 0u);
  if (!m.transform) {
    message(tr("Error initializing color transform."));
    return false;
  }
  m.managed = true;
  return true;
}

void manage(timagerecord& r, const tmodelitem& item, const tmanagement& m) {
  r.color_management = m.working == m.monitor ? managed_same_profile : managed_transform;
  mem_alloc(r.profile_name, sizeof(string255));
  new (r.profile_name) string255(item.working_space->view());
  r.display_transform = m.transform;
  mem_alloc(r.profiles, 2 * sizeof(void*));
  r.profiles[0] = m.working;
  r.profiles[1] = m.monitor;
  r.profile_count = 2;
}

void close_dialog() { newimage_cancel(); }

void forget_file(int32_t image) {
  image_file_path[image].clear();
  image_file_folder[image].clear();
}

// The new document's window, shown once the picture is rendered. Without a free window slot the
// image is given up and false returned.
bool open_document_window(int32_t image, int32_t kind) {
  render_state[image].composite_ready = 0;
  invalidate_image(image);
  waitwhilerender(image);
  const int32_t window = build_image_window(image);
  if (window == 0) return false;
  window_table[window].doc_kind = kind;
  redraw_window(window);
  return true;
}

// The image of the Image page; 0 when it was not made (the dialog then stays open unless the image
// table was full).
int32_t create_new_image() {
  const tmodelitem& item = model_item();
  tmanagement m;
  if (!prepare_management(item, m)) return 0;
  close_dialog();
  const std::string name = newimage_document_name(newimage_name.view());
  const int32_t image = create_image(newimage_width, newimage_height, name, static_cast<float>(newimage_dpi),
                                     newimage_content, item.color_model);
  if (image == 0) return 0;
  forget_file(image);
  if (m.managed) manage(image_table[image], item, m);
  return open_document_window(image, document_image) ? image : 0;
}

// A value of the template in its unit: into the pixel field, or into the unit's own field.
void take_template_size(int32_t value, int32_t unit_kind, int32_t& unit_item, int32_t& pixels,
                        float tunitrecord::*in_unit) {
  unit_item = valid_unit_item(unit_kind + 1);
  if (unit_item == 1)
    pixels = value;
  else
    unit_at(unit_item - 1).*in_unit = static_cast<float>(value);
}

void add_guide(timagerecord& r, int32_t kind, int32_t position) {
  mem_resize(r.guides, int64_t{r.guide_count} * sizeof(tguiderecord),
             int64_t{r.guide_count + 1} * sizeof(tguiderecord));
  r.guides[r.guide_count] = tguiderecord{kind, position};
  ++r.guide_count;
}

}  // namespace

std::string newimage_document_name(std::string_view name) {
  std::string result(name);
  if (result.find('.') == std::string::npos) result += ".gv";
  return result;
}

void app_new() { create_new_image(); }

void app_newanimation() {
  close_dialog();
  const std::string name = newimage_document_name(newimage_name.view());
  const int32_t image = create_image(newimage_width, newimage_height, name, 72.0f, newimage_content, color_model_rgb);
  if (image == 0) return;
  forget_file(image);
  timagerecord& r = image_table[image];
  int32_t red = 255, green = 255, blue = 255, transparency = 0;
  if (newimage_content == content_background) {
    red = background_color.rgb.bytes[0];
    green = background_color.rgb.bytes[1];
    blue = background_color.rgb.bytes[2];
  } else if (newimage_content == content_transparent) {
    transparency = 255;
  }
  if (newimage_frames > 1) {
    progress_begin(tr("Creating new animation"));
    for (int32_t i = 2; i <= newimage_frames; ++i) {
      progress_step(i, newimage_frames);
      add_layer(image, r.width, r.height, red, green, blue, transparency);
      // A long run of frames stops on Esc; the frames made so far stay.
      if (i % frames_between_esc_checks == 0 && progress_cancelled()) break;
    }
    progress_end();
  }
  r.current_layer = 1;
  const int64_t size = int64_t{r.width} * r.height * 4;
  if (!r.display_composite && !vbuffer_alloc(r.display_composite, size, r.width * 4))
    memory_error(size, int64_t{r.width} * 4);
  r.animation = -1;
  open_document_window(image, document_animation);
}

void app_newtemplate() {
  if (template_selected < 1 || template_selected > template_count) {
    message(tr("First select template to create image from."));
    return;
  }
  const ttemplaterecord& t = template_at(template_selected);
  take_template_size(t.width, t.width_unit, newimage_widthunit, newimage_width, &tunitrecord::width_in_unit);
  take_template_size(t.height, t.height_unit, newimage_heightunit, newimage_height,
                     &tunitrecord::height_in_unit);
  newimage_name = t.name.view();
  paint_image_memory(0, 0, 0, 0);
  const int32_t image = create_new_image();
  if (image == 0) return;
  const int32_t saved_width = newimage_width;
  for (const ttemplateguide& g : t.guides) {
    take_template_size(round_int(g.position), g.unit, newimage_widthunit, newimage_width,
                       &tunitrecord::width_in_unit);
    paint_image_memory(0, 0, 0, 0);
    add_guide(image_table[image], g.kind, newimage_width);
  }
  redraw_window(image_table[image].window);
  newimage_width = saved_width;
}
