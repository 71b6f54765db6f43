// The built-in pictures of the message kinds (see message.h).
#include "app/ui/builtin_icons.h"
#include "app/ui/message.h"
#include "app/ui/ui_pictures.h"

// Fills the message kinds' picture pointers from the stored interface pictures. The four bitmaps
// are looked up by name and only pointed at, while the two palette icons are decoded into buffers
// owned here, which the public pointers merely show.
const tbmpimage* information_picture = nullptr;
const tbmpimage* information_picture2 = nullptr;
const tbmpimage* system_notice_picture = nullptr;
const tbmpimage* message_picture = nullptr;
const timagebuffer* comment_icon = nullptr;
int32_t comment_icon_key = 0;
const timagebuffer* dialog_tip_icon = nullptr;
int32_t dialog_tip_icon_key = 0;

namespace {

// The decoded palette icons, which the globals above show.
timagebuffer* decoded_comment = nullptr;
timagebuffer* decoded_dialog_tip = nullptr;

const tbmpimage* ui_bitmap(const char* name) { return stored_bitmap(stored_ui_pictures, stored_ui_picture_count, name); }

void decode_icon(const char* name, timagebuffer*& decoded, const timagebuffer*& shown, int32_t& key) {
  // Frees the previous buffer first, so loading again leaks nothing; an unknown name then leaves
  // the icon nil.
  free_image_buffer(decoded);
  shown = nullptr;
  const tstoredpicture* p = find_stored_picture(stored_ui_pictures, stored_ui_picture_count, name);
  if (!p) return;
  int32_t size = 0;
  decode_palette_icon(p->data, p->size, message_icon_side, message_icon_side, size, decoded);
  shown = decoded;
  // A failed decode leaves the old key, which is harmless as the icon is nil.
  if (decoded) key = icon_key_color;
}

}  // namespace

void load_message_pictures() {
  information_picture = ui_bitmap("information");
  information_picture2 = ui_bitmap("information2");
  system_notice_picture = ui_bitmap("system_notice");
  message_picture = ui_bitmap("message");
  decode_icon("comment", decoded_comment, comment_icon, comment_icon_key);
  decode_icon("dialog_tip", decoded_dialog_tip, dialog_tip_icon, dialog_tip_icon_key);
}

void free_message_pictures() {
  // The public pointers are cleared before their buffers go, so neither is left dangling.
  comment_icon = nullptr;
  dialog_tip_icon = nullptr;
  free_image_buffer(decoded_comment);
  free_image_buffer(decoded_dialog_tip);
}
