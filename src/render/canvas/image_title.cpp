// The image window's title (see image_title.h).
#include "render/canvas/image_title.h"

#include <string>

#include "gui/windows/window_table.h"
#include "image/records/images.h"
#include "os/translation.h"
#include "render/canvas/view_coords.h"

namespace {

constexpr char face_bold = 7;
constexpr char face_normal = 6;

// Colour models 1..5 and the depths 1, 2 and 4 bytes per channel as the title names them.
constexpr const char* model_names[] = {"(RGB", "(Lab", "(CMYK", "(Grayscale", "(HDR"};

const char* depth_text(int32_t bytes_per_channel) {
  if (bytes_per_channel == 2) return " 16bit";
  if (bytes_per_channel == 4) return " 32bit";
  return "";
}

std::string profile_text(const string255* name) {
  return name && !name->empty() ? name->str() : std::string("?");
}

// The profiles the image is shown through: one in the managed modes 1 and 4, the profile and the
// proofing profile in the proofing modes 2 and 3.
std::string profiles_text(const timagerecord& r) {
  switch (r.color_management) {
    case 1:
    case 4:
      return "/" + profile_text(r.profile_name);
    case 2:
    case 3:
      return "/" + profile_text(r.profile_name) + "/" + profile_text(r.proofing_profile_name);
    default:
      return "";
  }
}

const char* edit_target_text(int32_t target) {
  if (target == edit_target_mask) return "/Mask";
  if (target == edit_target_selection) return "/Selection";
  return "";
}

}  // namespace

void image_title(int32_t window, string255& title) {
  title.clear();
  if (!window_in_use(window)) return;
  const timagerecord* r = image_record(window_table[window].image);
  if (!r) return;
  std::string t;
  t += face_bold;
  t += r->name.view();
  t += face_normal;
  if (r->color_model == color_model_hdr)
    t += " " + std::to_string(r->width) + "x" + std::to_string(r->height);
  t += " ";
  t += face_bold;
  t += "@ " + zoom_label(r->zoom).str() + "%";
  t += face_normal;
  if (r->color_model >= color_model_rgb && r->color_model <= color_model_hdr) {
    t += " ";
    t += tr(model_names[r->color_model - 1]);
    t += depth_text(r->bytes_per_channel);
    t += profiles_text(*r);
    t += tr(edit_target_text(r->edit_target));
    t += ")";
    t += face_normal;
  }
  title = t;
}
