// Paste of the current clipboard buffer into an image (as a new layer, into the current layer, its
// mask or the selection) and Paste as new image (see clipboard_buffers.h).
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "app/config/pixel_convert.h"
#include "app/config/settings_color.h"
#include "app/run/main_loop.h"
#include "app/ui/message.h"
#include "app/ui/progress.h"
#include "color/color_formats.h"
#include "gui/shell/question.h"
#include "gui/windows/redraw.h"
#include "image/documents/document_hooks.h"
#include "image/documents/image_close.h"
#include "image/records/images.h"
#include "image/records/rows.h"
#include "image/undo/undo_store.h"
#include "layers/clipboard/clipboard_buffers.h"
#include "layers/selection/layer_masks.h"
#include "layers/selection/selection.h"
#include "layers/stack/layer_stack.h"
#include "layers/stack/layers_hooks.h"
#include "os/hooks.h"
#include "os/input_state.h"
#include "os/text_numbers.h"
#include "os/text_strings.h"
#include "os/translation.h"
#include "plugins/files/file_hooks.h"
#include "render/canvas/image_window.h"
#include "render/compositor/render_road.h"
#include "render/compositor/render_state.h"
#include "render/kernels/display_rows.h"

namespace {

// Puts the current buffer into an image. A paste first asks about profiles, colour models and
// resolution, then builds the colour transform if one is wanted, records the history and readies
// the target, and last converts the buffer row by row for the layer's row writer. That writer goes
// by the image's edit target, which is therefore switched for the paste and put back afterwards.
// Paste as new image needs no conversion: it makes an image of a matching model and depth and
// copies the rows byte for byte.
constexpr int32_t max_side = 16000;
constexpr int32_t newimage_white_paper = 2;

bool managed_image(const timagerecord& r) { return r.color_management >= 1 && r.color_management <= 4; }
std::string image_profile(const timagerecord& r) { return r.profile_name ? std::string(r.profile_name->view()) : ""; }

// The buffer's profile to the image's: both profiles opened and a transform between them, or
// nothing (after the reason was shown) for the plain conversion.
struct tpastetransform {
  void* source = nullptr;
  void* destination = nullptr;
  void* transform = nullptr;
  // The transform goes before the two profiles it was made from. Members still null are skipped,
  // so a transform that was given up halfway is cleaned up as well.
  ~tpastetransform() {
    if (transform) call_hook(release_transform_hook, transform);
    if (source) call_hook(close_profile_hook, source);
    if (destination) call_hook(close_profile_hook, destination);
  }
};

// Fills t step by step and returns early on failure. What was opened by then stays in t for its
// destructor, and a null t.transform tells the caller to use the plain conversion.
void make_transform(const tclipboardrecord& b, const timagerecord& r, tpastetransform& t) {
  const std::string from(b.profile.view()), to = image_profile(r);
  const int32_t source_index = call_hook_or(0, find_profile_hook, from);
  const int32_t destination_index = call_hook_or(0, find_profile_hook, to);
  // Index 0 stands for a profile that was not found and is also the fallback of the hook call.
  if (source_index == 0 || destination_index == 0) {
    message(format_ansi(format_ansi(tr("Failed to locate one of the following profiles:;%s / %s"), from), to));
    return;
  }
  t.source = call_hook_or(nullptr, open_profile_hook, source_index);
  t.destination = call_hook_or(nullptr, open_profile_hook, destination_index);
  if (!t.source || !t.destination) {
    message(format_ansi(format_ansi(tr("Failed to open one of the following profiles:;%s / %s"), from), to));
    return;
  }
  // The intent setting counts from 1 and the transform's from 0, so a setting of 1 is passed on as
  // 0.
  t.transform = call_hook_or(nullptr, get_transform_hook, t.source, document_format(b.model, b.bytes_per_channel),
                             t.destination, document_format(r.color_model, r.bytes_per_channel),
                             color_management_intent - 1, 0u);
  if (!t.transform)
    message(format_ansi(format_ansi(tr("Failed to create transform for following profiles:;%s / %s"), from), to));
}

// The question and notices before a paste; false when the user cancels. convert: the buffer's
// colours may go through its profile.
bool ask_before_paste(const tclipboardrecord& b, const timagerecord& r, bool& convert) {
  convert = true;
  const bool managed = managed_image(r);
  // Asked only when both sides are managed, share a colour model and name different profiles. With
  // different models convert simply stays true.
  if (managed && b.managed && std::string(b.profile.view()) != image_profile(r) && b.model == r.color_model) {
    const std::string text = std::string(tr("Do you want to paste anyway or do you want to convert;from source color "
                                            "profile to destination color profile ?")) +
                             ";;\x08" + format_ansi(tr("Clipboard data uses %s color profile;"), b.profile.view()) +
                             "\x08" + format_ansi(tr("and destination image uses %s color profile."), image_profile(r));
    const int32_t answer = ask_choice(tr("Source and destination color profiles do not match."), text, tr("Convert"),
                                      tr("Anyway"), tr("Cancel"), 1);
    // Answer 3 is Cancel, and 0 is treated the same way. Of the other two, 1 converts and 2 pastes
    // the numbers as they are.
    if (answer == 3 || answer == 0) return false;
    convert = answer == 1;
  }
  if ((r.color_management == 0 || !b.managed) && b.model != r.color_model)
    message(tr("Clipboard data or destination picture is not color;managed and they are using different color "
               "space.;;Without color management pasted data will be only an;approximation and not really correct "
               "result."));
  // A notice only, as the paste does not resample: a buffer 200 pixels wide at 72 DPI stays 200
  // pixels wide in an image of 300 DPI.
  if (b.resolution != r.horizontal_resolution)
    message(std::string(tr("Clipboard and destination image DPI does not match.")) + ";;" +
            format_ansi(format_ansi(tr("Data in clipboard uses %sDPI and destination;image uses %sDPI, therefore "
                                       "your pasted;data may appear in a different size."),
                                    float_to_text1(b.resolution).view()),
                        float_to_text_trim(1, r.horizontal_resolution).view()));
  return true;
}

// The history steps and the target of the paste; the target layer, or 0 when a step could not be
// recorded or a buffer not had (what was recorded is taken back then).
int32_t prepare_target(int32_t image, int32_t target, bool into_current, int32_t width, int32_t height) {
  timagerecord& r = image_table[image];
  int32_t steps = 0;
  // Undoes as many steps as were counted. A step is counted only once its change is complete, so
  // each failing branch below must first clear away its own unfinished work.
  auto give_up = [&] {
    for (; steps > 0; --steps) {
      int32_t x1 = 0, y1 = 0, x2 = -1, y2 = -1;
      undo_step(image, x1, y1, x2, y2);
    }
    return 0;
  };
  if (r.has_selection) {
    // The step is recorded while the selection still exists, and then the selection is dropped;
    // otherwise the row writer would mix the pasted pixels by it.
    if (!keep_last_selection(image) || !undo_add(image, 0, undo_kind_selection, tr("paste"))) return 0;
    ++steps;
    selection_drop(image);
  }
  int32_t layer = r.current_layer;
  if (into_current) {
    if (!undo_add_rect(image, layer, undo_kind_pixels, 0, 0, r.width - 1, r.height - 1, tr("paste"))) return give_up();
    ++steps;
  } else if (target == 0) {
    // The new layer covers at least the image and grows with a larger buffer. For an image 800
    // wide and a buffer 1000 wide, w is 1000 and the layer starts at 400 - 500 = -100, the same
    // column at which the paste begins. A buffer 300 wide gets a layer of 800 starting at 0, and
    // its pixels begin at 400 - 150 = 250.
    const int32_t w = std::max(r.width, width), h = std::max(r.height, height);
    // White with transparency 255, so the parts of the layer that the buffer does not cover stay
    // clear.
    layer = add_layer(image, w, h, 255, 255, 255, 255);
    tlayerrecord* l = image_layer(image, layer);
    if (!l || !l->pixels) {
      if (layer) remove_layer_record(image, layer);
      return give_up();
    }
    l->x = r.width / 2 - w / 2;
    l->y = r.height / 2 - h / 2;
    r.edit_target = edit_target_layer;
    if (!undo_add(image, layer, undo_kind_layer_added, tr("paste"))) {
      // This layer has no counted step yet, so give_up would not remove it.
      remove_layer_record(image, layer);
      return give_up();
    }
    ++steps;
  } else if (target == 1) {
    tlayerrecord* l = image_layer(image, layer);
    if (!l) return give_up();
    r.edit_target = edit_target_mask;
    // An existing mask needs its old pixels kept for Undo; a missing one is recorded as added and
    // then made fully 255 before the rows arrive.
    if (l->has_mask && l->mask) {
      if (!undo_add_rect(image, layer, undo_kind_pixels, 0, 0, r.width - 1, r.height - 1, tr("paste")))
        return give_up();
      ++steps;
    } else {
      if (!undo_add(image, layer, undo_kind_mask_added, tr("paste"))) return give_up();
      if (!make_layer_mask(image, layer, 255)) {
        undo_free_step(image, undo_history[image].step_count);  // nothing of it to take back
        return give_up();
      }
      ++steps;
    }
  } else {
    r.edit_target = edit_target_selection;
    if (!selection_ensure(image)) return give_up();
  }
  // Ties the steps of this paste together on the newest one: a dropped selection and an added
  // layer give a span of 2, so one Undo takes back both.
  if (steps > 1) undo_newest_step(image)->span = steps;
  return layer;
}

}  // namespace

void clipboard_paste(int32_t image, int32_t target) {
  timagerecord* rp = image_record(image);
  const tclipboardrecord* bp = clipboard_buffer(clipboard_current);
  if (!rp || !bp || !bp->pixels || target < 0 || target > 2) return;
  timagerecord& r = *rp;
  const tclipboardrecord b = *bp;
  tpixellayout image_lay{};
  // An image without a known pixel layout ends the paste before any question is shown.
  if (!pixel_layout(r.color_model, r.bytes_per_channel, image_lay)) return;
  bool convert = true;
  if (!ask_before_paste(b, r, convert)) return;
  // Alt held: into the current layer through its edit target.
  const bool into_current = target == 0 && alt_down();
  // The mask and the selection take the pixels' (first + second + third byte) div 3 from rows of
  // four bytes: those targets get the colours as 8-bit RGB, whatever the image's layout.
  const bool plane_target = target != 0 || (into_current && r.edit_target != edit_target_layer);
  tpixellayout out_lay = image_lay;
  int32_t out_model = r.color_model, out_depth = r.bytes_per_channel;
  if (plane_target) {
    pixel_layout(color_model_rgb, 1, out_lay);
    out_model = color_model_rgb, out_depth = 1;
  }
  tpastetransform transform;
  // Mask and selection targets need plain 8-bit RGB rows, so they go without a profile transform.
  if (convert && !plane_target && r.color_management != 0 && b.managed) make_transform(b, r, transform);

  // Centres the buffer on the image, halving each size separately. A buffer larger than the image
  // gives a negative start.
  const int32_t x0 = r.width / 2 - b.width / 2, y0 = r.height / 2 - b.height / 2;
  const int32_t x_end = x0 + b.width - 1, y_end = y0 + b.height - 1;
  const int32_t saved_target = r.edit_target;
  const int32_t layer = prepare_target(image, target, into_current, b.width, b.height);
  if (!layer) {
    // prepare_target may have switched the edit target before it failed.
    r.edit_target = saved_target;
    return;
  }

  progress_begin(tr("Pasting"));
  const size_t width = size_t(b.width);
  std::vector<uint8_t> source(width * size_t(b.bytes_per_pixel)), row(width * size_t(std::max(out_lay.bytes_per_pixel, 4)));
  for (int32_t y = y0; y <= y_end; ++y) {
    progress_step(y - y0, y_end - y0);
    vbuffer_read_row(0, y - y0, b.width * b.bytes_per_pixel - 1, b.pixels, source.data());
    // The transform handles the colours, and the transparency byte is carried over separately
    // below. Its place depends on the layout: from 8-bit RGB to 8-bit CMYK it moves from byte 3 to
    // byte 4.
    if (transform.transform && cms_do_transform_hook) {
      cms_do_transform_hook(transform.transform, source.data(), row.data(), b.width);
      tpixellayout source_lay{};
      pixel_layout(b.model, b.bytes_per_channel, source_lay);
      for (size_t x = 0; x < width; ++x)
        row[x * size_t(out_lay.bytes_per_pixel) + size_t(out_lay.transparency_offset)] =
            source[x * size_t(b.bytes_per_pixel) + size_t(source_lay.transparency_offset)];
    } else {
      for (size_t x = 0; x < width; ++x) {
        tcolorvalue v{};
        convert_stored_pixel(b.model, b.bytes_per_channel, source.data() + x * size_t(b.bytes_per_pixel), out_model,
                             out_depth, v);
        // Copies the whole converted pixel, its transparency included, in the target's layout.
        std::memcpy(row.data() + x * size_t(out_lay.bytes_per_pixel), v.bytes, size_t(out_lay.bytes_per_pixel));
      }
    }
    layer_put_row(image, layer, x0, y, x_end, row.data());
  }
  progress_end();

  // Put back only after the last row, since the row writer goes by it.
  r.edit_target = saved_target;
  r.modified = -1;
  stamp_image_change(r);
  set_layers_changed();
  if (target == 2) selection_changed(image);
  invalidate_image(image);
  // The render is waited for before the window is redrawn, so that it can show the pasted pixels.
  waitwhilerender(image);
  if (r.window) redraw_window(r.window);
}

void clipboard_pastenewimage() {
  const tclipboardrecord* bp = clipboard_buffer(clipboard_current);
  if (!bp) return;
  // Works on a copy of the record instead of a pointer into the list.
  const tclipboardrecord b = *bp;
  if (b.width < 1 || b.height < 1 || b.width > max_side || b.height > max_side) {
    message(tr("Data in clipboard is too small or too big to create new image."));
    return;
  }
  if (!b.pixels) return;
  // Raised after the checks, so a refused buffer uses up no number.
  ++untitled_count;
  const std::string name = "untitled" + std::to_string(untitled_count) + ".gv";
  call_hook(set_newimage_fields_hook, b.width, b.height, newimage_white_paper, name);
  // A mask buffer's pixel is one value byte and one transparency byte, the same shape as 8-bit
  // grey, so its rows fit a grey image unchanged.
  const int32_t model = b.model == clipboard_model_mask ? color_model_gray : b.model;
  const int32_t image = create_image_depth(b.width, b.height, name, b.resolution, 0, model, b.bytes_per_channel);
  if (!image) return;
  timagerecord& r = image_table[image];
  const int32_t layer = add_layer(image, b.width, b.height, 255, 255, 255, 255);
  tlayerrecord* l = image_layer(image, layer);
  if (!l || !l->pixels) {
    // Without a layer to hold the pixels the image just created is of no use and is freed.
    free_image(image);
    return;
  }
  r.current_layer = 1;
  std::vector<uint8_t> row(size_t(b.width) * size_t(b.bytes_per_pixel));
  // Index of the last byte of a row, not its length: 100 pixels of 4 bytes give 399. Buffer and
  // layer share the pixel format, so the same range serves for reading and writing.
  const int32_t last = b.width * b.bytes_per_pixel - 1;
  for (int32_t y = 0; y < b.height; ++y) {
    vbuffer_read_row(0, y, last, b.pixels, row.data());
    vbuffer_write_row(0, y, last, l->pixels, row.data());
  }
  if (b.managed) call_hook(image_mgmt_apply_hook, image, b.profile.view());
  invalidate_image(image);
  waitwhilerender(image);
  const int32_t window = build_image_window(image);
  if (!window) return;
  show_window(window);
  r.modified = -1;
  stamp_image_change(r);
  set_layers_changed();
}
