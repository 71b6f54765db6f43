// The notes' edit dialog "Annotation..." (see notes.h). A text longer than the edit buffer holds is
// shown cut, but kept whole unless the user changes the shown part.
#include <algorithm>
#include <cstring>

#include "gui/controls/object_stream.h"
#include "gui/draw/skin_values.h"
#include "gui/windows/redraw.h"
#include "gui/windows/window_table.h"
#include "image/records/images.h"
#include "os/memory.h"
#include "os/translation.h"
#include "render/overlays/notes.h"

// Edits the text of one note in a modal window, working on a buffer of at most 255 characters.
// image_notes_edit stores which note is meant and fills the buffer; the Save and Cancel procedures
// later find the note again through these shared variables. The caller sets note_edit_new before
// opening, and both ways out clear it.
string255 note_edit_buffer;
int32_t note_edit_image = 0, note_edit_index = 0, note_edit_window = 0, note_edit_new = 0;

namespace {

// Must match the order in which the objects are added: the label first, the edit field second.
constexpr int32_t text_field_object = 2;
// The text as it stood in the buffer when the dialog opened.
string255 opened_text;

// Looked up afresh on each use, and null once the image or the note has gone.
tnoterecord* edited_note() {
  timagerecord* r = image_record(note_edit_image);
  if (!r || note_edit_index < 1 || note_edit_index > r->note_count) return nullptr;
  return &r->notes[note_edit_index - 1];
}

void close_dialog() {
  if (note_edit_window != 0) close_window(note_edit_window);
  const timagerecord* r = image_record(note_edit_image);
  if (r && r->window > 0) redraw_window(r->window);
}

}  // namespace

void image_notes_edit(int32_t image, int32_t index) {
  note_edit_image = image;
  note_edit_index = index;
  const tnoterecord* n = edited_note();
  if (!n) return;
  const size_t length = n->text ? static_cast<size_t>(std::clamp(n->text_length, 0, 255)) : 0;
  note_edit_buffer = std::string_view(n->text ? n->text : "", length);
  opened_text = note_edit_buffer;
  if (note_edit_window != 0) close_window(note_edit_window);
  int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  place_window(280, 220, x1, y1, x2, y2);
  note_edit_window = create_window(x1, y1, x2, y2, tr("Annotation..."), wf_close | wf_modal);
  if (note_edit_window == 0) return;
  twinrecord& w = window_table[note_edit_window];
  // Closing the window by its own control counts as Cancel, so a new note is removed then too.
  w.close_proc = note_cancel;
  w.auto_click = text_field_object;
  begin_objects();
  add_label(5, 5, tr("Annotation text:"), text_color, 0);
  add_edit(5, 20, -6, -28, &note_edit_buffer, 0x1100);
  add_button(-131, -23, -71, -6, tr("Save"), note_save, 0);
  add_button(-66, -23, -6, -6, tr("Cancel"), note_cancel, 0);
  end_objects(note_edit_window);
  show_window(note_edit_window);
}

void note_save() {
  tnoterecord* n = edited_note();
  // An untouched 400-character text keeps its 400 characters; after a change the buffer replaces
  // it whole.
  if (n && note_edit_buffer.view() != opened_text.view()) {
    mem_free(n->text);
    const int64_t length = static_cast<int64_t>(note_edit_buffer.view().size());
    // No terminator is stored, so text_length alone marks the end.
    mem_alloc(n->text, length);
    if (length > 0) std::memcpy(n->text, note_edit_buffer.view().data(), static_cast<size_t>(length));
    n->text_length = static_cast<int32_t>(length);
    timagerecord* r = image_record(note_edit_image);
    r->modified = -1;
    stamp_image_change(*r);
  }
  note_edit_new = 0;
  close_dialog();
}

void note_cancel() {
  // An existing note stays as it was, because edits reach it only through note_save.
  if (note_edit_new) remove_note(note_edit_image, note_edit_index);
  note_edit_new = 0;
  close_dialog();
}
