// Copying layers: the Duplicate dialog with its copies of the current layer, and the copy of a layer
// into another image (see layer_commands.h). A copy shares nothing with its source: pixels and mask
// are clones in the tiled memory, the live effects and the text record are copies of their own, the
// thumbnails are made anew by the renderer, and the copy gets a random id of its own so that
// history steps never confuse the two.
#include <algorithm>
#include <string>

#include "app/ui/message.h"
#include "app/ui/progress.h"
#include "gui/controls/object_stream.h"
#include "gui/draw/skin_values.h"
#include "gui/windows/redraw.h"
#include "gui/windows/window_table.h"
#include "image/memory/vbuffer.h"
#include "image/records/record_lists.h"
#include "image/undo/undo_store.h"
#include "layers/stack/layer_commands.h"
#include "layers/stack/layer_dialog.h"
#include "layers/stack/layer_stack.h"
#include "os/translation.h"

int32_t duplicate_image = 0, duplicate_copies = 1, duplicate_window = 0;
void (*duplicatelayer_hook)(bool ask) = nullptr;

namespace {

constexpr int32_t dialog_width = 155, dialog_height = 80;
constexpr int32_t label_right = 8;
constexpr int32_t default_button = 1;

// What the copy owns instead of sharing: false when the tiled memory could not give a buffer (what
// was made is the layer's and goes with it).
bool give_own_data(int32_t image, int32_t layer, const tlayerrecord& source) {
  tlayerrecord& l = *image_layer(image, layer);
  l.pixels = 0;
  l.mask = 0;
  l.effects = nullptr;
  l.effect_count = 0;
  l.text_record = nullptr;
  l.text_record_size = 0;
  l.thumbnail = nullptr;
  l.mask_thumbnail = nullptr;
  if (source.pixels && (l.pixels = vbuffer_clone(source.pixels)) == 0) return false;
  if (source.has_mask && source.mask && (l.mask = vbuffer_clone(source.mask)) == 0) return false;
  l.has_mask = l.mask ? source.has_mask : 0;
  l.effects = copy_effect_list(source.effects, source.effect_count);
  l.effect_count = l.effects ? source.effect_count : 0;
  if (source.text_record) {
    l.text_record = copy_text_record(source.text_record);
    l.text_record_size = source.text_record_size;
    // Faces belong to the record that opened them; the copy opens its own when it is drawn.
    for (int32_t f = 0; l.text_record->fonts && f < l.text_record->font_count; ++f) l.text_record->fonts[f].face = nullptr;
  }
  return true;
}

// Copies layer n of the source image above the destination's current layer; its number, or 0 with
// nothing added. The history step (kind 3, the description) is recorded right after the insertion
// when asked.
int32_t copy_layer(int32_t source_image, int32_t source_layer, int32_t image, std::string_view description,
                   bool record_undo) {
  timagerecord* r = image_record(image);
  if (!r || !image_layer(source_image, source_layer)) return 0;
  if (r->layer_count >= max_layers) {
    message(tr("Maximum amount of layers/frames reached."));
    return 0;
  }
  // Taken before the insertion, which may move the source's record within the same image.
  const tlayerrecord source = *image_layer(source_image, source_layer);
  const int32_t n = add_layer(image, -1, -1, 255, 255, 255, 255);
  if (!image_layer(image, n)) return 0;
  if (record_undo && !undo_add(image, n, undo_kind_layer_added, description)) {
    remove_layer_record(image, n);
    return 0;
  }
  bool copied;
  {
    tvbufferlock g;
    tlayerrecord& l = *image_layer(image, n);
    const int32_t random_id = l.random_id;
    l = source;
    l.random_id = random_id;
    copied = give_own_data(image, n, source);
  }
  if (!copied) {
    const int64_t size = source.pixels && vbuffer_table[source.pixels] ? vbuffer_table[source.pixels]->total_size : 0;
    remove_layer_record(image, n);
    if (record_undo) undo_free_step(image, undo_history[image].step_count);
    memory_message(size);
    return 0;
  }
  tlayerrecord& l = *image_layer(image, n);
  // A copied set is a set of its own: the source's members stay the source's.
  if (l.kind == layer_kind_set) l.set_id = highest_set_id(image) + 1;
  for (int32_t e = 1; l.effects && e <= l.effect_count; ++e)
    if (l.effects[e - 1].prepare) l.effects[e - 1].prepare(image, n, e, 0, 0, r->width - 1, r->height - 1);
  return n;
}

}  // namespace

void duplicatelayer() { duplicatelayer_real(false); }

void duplicatelayer_real(bool ask) {
  const timagerecord* r = image_record(current_image);
  if (!r || bring_forward(duplicate_window)) return;
  duplicate_image = current_image;
  if (r->layer_count >= max_layers) {
    message(tr("Maximum amount of layers/frames reached."));
    return;
  }
  duplicate_copies = 1;
  if (!ask) {
    applyduplicate();
    return;
  }
  const bool frames = r->animation != 0;
  duplicate_window = open_layer_dialog(dialog_width, dialog_height, frames ? tr("Duplicate frame") : tr("Duplicate layer"),
                                       duplicate_cancel, 0);
  if (duplicate_window == 0) return;
  begin_objects();
  add_label(80, 12, frames ? tr("Frame copies:") : tr("Layer copies:"), text_color, label_right);
  add_int_spin(85, 8, 143, 25, &duplicate_copies, 1, max_layers - r->layer_count, 0);
  add_separator(0, 148, 31);
  add_button(40, 36, 90, 53, tr("OK"), applyduplicate, default_button);
  add_button(93, 36, 143, 53, tr("Cancel"), duplicate_cancel, 0);
  end_objects(duplicate_window);
  show_window(duplicate_window);
}

void applyduplicate() {
  duplicate_cancel();
  timagerecord* r = image_record(duplicate_image);
  if (!r) return;
  const int32_t image = duplicate_image, source = r->current_layer;
  if (!image_layer(image, source)) return;
  const bool frames = r->animation != 0;
  const std::string_view history = frames ? tr("duplicate frame") : tr("duplicate layer");
  const int32_t copies = std::max(duplicate_copies, 1);
  const string255 name = image_layer(image, source)->name;
  progress_begin(frames ? tr("Duplicating frames") : tr("Duplicating layers"));
  for (int32_t i = 1; i <= copies; ++i) {
    const int32_t n = copy_layer(image, source, image, history, true);
    if (n == 0) break;
    std::string copy_name = name.str() + " copy";
    if (copies > 1) copy_name += " " + std::to_string(i);
    image_layer(image, n)->name = std::string_view(copy_name).substr(0, 255);
    progress_step(i, copies);
    if (i < copies && progress_cancelled()) break;
  }
  progress_end();
  layer_changed(image, true);
}

void duplicate_cancel() { close_window(duplicate_window); }

bool duplicatelayer_newdoc(int32_t source_image, int32_t source_layer, int32_t destination_image, bool record_undo) {
  const timagerecord* from = image_record(source_image);
  const timagerecord* to = image_record(destination_image);
  if (!from || !to || !image_layer(source_image, source_layer)) return false;
  if (from->color_model != to->color_model || from->bytes_per_channel != to->bytes_per_channel) {
    message(tr("A layer can only be copied into an image of the same color mode and depth."));
    return false;
  }
  if (copy_layer(source_image, source_layer, destination_image, tr("drop layer"), record_undo) == 0) return false;
  layer_changed(destination_image, record_undo);
  return true;
}
