// What the tests of opening and saving stand on: the dialog desktop (windows, questions, messages
// and a script of events), the image store with its swap file, the plug-in host with a small test
// format plug-in filed as its only format, a scripted file selector, and readers of the messages
// shown. The plug-in is written against the SDK like any plug-in:
//   "Test image" (*.tim, read and write, every colour model and depth): a file is "TIMG", then
//   width, height, colour model, bytes per channel and layer count (little-endian int32), then the
//   rows of each layer in the image's pixel layout. The script can make it fail, claim another
//   size, add an EXIF orientation, hand over to another file, or leave the modified flag alone.
//   "Hand-over" (*.hov, read only): writes the .tim file it names inside it into the host's
//   temporary folder and asks the host to open that file instead (and to delete it).
#pragma once
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "app/ui/message.h"
#include "gui/controls/object_stream.h"
#include "gui/dialogs/dialogs_fixture.h"
#include "image/image_fixture.h"
#include "image/documents/image_setup.h"
#include "image/records/images.h"
#include "os/bytes.h"
#include "os/tempfolder.h"
#include "plugins/files/file_hooks.h"
#include "plugins/files/file_paths.h"
#include "plugins/files/image_slot.h"
#include "plugins/host/format_run.h"
#include "plugins/host/plugin_api.h"
#include "plugins/host/plugin_registry.h"
#include "plugins/host/plugin_setup.h"
#include "plugins/host/plugin_tables.h"
#include "plugins/sdk/plugin_sdk.h"
#include "render/compositor/compositor_setup.h"
// buffers_in_use(): the buffers of the tiled memory in use now (every one belongs to an image or
// has leaked), counted as the fuzz checks count them.
#include "store_checks.h"
#include "support/window_texts.h"

// ---- The test format plug-in ----

struct ttimscript {
  int32_t fail_read = 0;         // -1: the read reports an error after its first row
  int32_t fail_write = 0;        // -1: the write stops half way and reports an error
  int32_t claimed_width = 0;     // not 0: the image is made this wide (a reader gone wrong)
  int32_t orientation = 0;       // not 0: an EXIF entry "Orientation" with this value
  int32_t orientation_kind = 3;  // 3 text, 1 integer
  int32_t keep_modified = 0;     // -1: a successful write leaves the modified flag set
  int32_t clear_modified_on_failure = 0;
  int32_t leave_no_layers = 0;   // -1: the slot is marked in use without layers
  std::vector<std::string> reads, writes;  // folder/name of every read and write
  std::vector<std::string> write_names;    // the file name a write was given
  std::vector<std::string> image_names_at_write;  // the image's own name when a write began
  std::vector<int32_t> render_done_at_write;  // the image's render state when the write began
  std::vector<int32_t> slices_written;
  // Replaces the main procedure of item 1 or 2 (the registration refills the descriptors at every
  // call, so the procedure itself is looked up here).
  std::function<void(int32_t code, int32_t item)> main[3];
};
inline ttimscript tim_script;
inline tpluginapi* tim_cells[3];

namespace timplugin {

inline void put32(std::FILE* f, int32_t v) {
  uint8_t b[4];
  put_le32(b, uint32_t(v));
  std::fwrite(b, 1, 4, f);
}

inline bool get32(std::FILE* f, int32_t& v) {
  uint8_t b[4];
  if (std::fread(b, 1, 4, f) != 4) return false;
  v = int32_t(get_le32(b));
  return true;
}

inline std::string path_of(const tpluginapi* api) { return api->folder.str() + "/" + api->file_name.str(); }

inline void add_orientation(tpluginapi* api, timagerecord* r) {
  auto* list = static_cast<texiflist*>(sdk_alloc(api, sizeof(texiflist)));
  auto* entry = static_cast<texifentry*>(sdk_alloc(api, sizeof(texifentry)));
  *list = texiflist{1, entry};
  *entry = texifentry{};
  entry->kind = tim_script.orientation_kind;
  entry->name = "Orientation";
  if (entry->kind == 1) {
    // The integer lies in the first four bytes of the value field (its length byte among them).
    uint8_t bytes[4];
    put_le32(bytes, uint32_t(tim_script.orientation));
    entry->value.len = bytes[0];
    std::memcpy(entry->value.chars, bytes + 1, 3);
  } else {
    entry->value = std::to_string(tim_script.orientation);
  }
  r->exif = list;
}

inline void read_tim(tpluginapi* api) {
  ttimscript& s = tim_script;
  s.reads.push_back(path_of(api));
  std::FILE* f = std::fopen(path_of(api).c_str(), "rb");
  if (!f) {
    sdk_set_error(api, "Cannot open file.");
    return;
  }
  char magic[4] = {};
  int32_t width = 0, height = 0, model = 0, depth = 0, layers = 0;
  timagerecord* r = sdk_image(api, api->image);
  tpixellayout layout{};
  const bool header = std::fread(magic, 1, 4, f) == 4 && std::string(magic, 4) == "TIMG" && get32(f, width) &&
                      get32(f, height) && get32(f, model) && get32(f, depth) && get32(f, layers) &&
                      pixel_layout(model, depth, layout) && width > 0 && height > 0 && layers > 0;
  if (!header || !r) {
    sdk_set_error(api, "Not a test image.");
    std::fclose(f);
    return;
  }
  r->width = s.claimed_width ? s.claimed_width : width;
  r->height = height;
  r->color_model = model;
  r->bytes_per_channel = depth;
  r->channels = layout.channels;
  r->spare_channels = layout.spare_channels;
  r->bytes_per_pixel = layout.bytes_per_pixel;
  r->in_use = -1;
  if (s.orientation) add_orientation(api, r);
  if (s.leave_no_layers) {
    std::fclose(f);
    return;
  }
  std::vector<uint8_t> row(size_t(width) * size_t(layout.bytes_per_pixel));
  for (int32_t l = 1; l <= layers; ++l) {
    const int32_t n = api->add_layer(api->image, r->width, height, 255, 255, 255, 0);
    for (int32_t y = 0; y < height; ++y) {
      if (std::fread(row.data(), 1, row.size(), f) != row.size()) {
        sdk_set_error(api, "The test image is cut short.");
        std::fclose(f);
        return;
      }
      api->layer_put_row(api->image, n, 0, y, width - 1, row.data());
      if (s.fail_read) {
        sdk_set_error(api, "Read failed.");
        std::fclose(f);
        return;
      }
    }
  }
  r->current_layer = 1;
  std::fclose(f);
}

inline void write_tim(tpluginapi* api) {
  ttimscript& s = tim_script;
  s.writes.push_back(path_of(api));
  s.write_names.push_back(api->file_name.str());
  s.render_done_at_write.push_back(render_state[api->image].done);
  s.slices_written.push_back(api->slice);
  timagerecord* r = sdk_image(api, api->image);
  s.image_names_at_write.push_back(r ? r->name.str() : std::string());
  std::FILE* f = std::fopen(path_of(api).c_str(), "wb");
  if (!f || !r) {
    sdk_set_error(api, "Cannot create file.");
    if (f) std::fclose(f);
    return;
  }
  bool ok = std::fwrite("TIMG", 1, 4, f) == 4;
  put32(f, r->width);
  put32(f, r->height);
  put32(f, r->color_model);
  put32(f, r->bytes_per_channel);
  put32(f, 1);
  std::vector<uint8_t> row(size_t(r->width) * size_t(r->bytes_per_pixel));
  for (int32_t y = 0; y < r->height && ok; ++y) {
    if (s.fail_write && y >= r->height / 2) {
      ok = false;
      break;
    }
    sdk_get_row(api, api->image, 1, y, row.data());
    ok = std::fwrite(row.data(), 1, row.size(), f) == row.size();
  }
  ok = std::fclose(f) == 0 && ok;
  if (!ok) {
    sdk_set_error(api, "Write failed.");
    if (s.clear_modified_on_failure) r->modified = 0;
    return;
  }
  if (!s.keep_modified) r->modified = 0;
}

// The hand-over reader: the .hov file holds the name of a .tim file (beside it) to copy into the
// temporary folder and open from there.
inline void read_handover(tpluginapi* api) {
  std::FILE* f = std::fopen(path_of(api).c_str(), "rb");
  char name[256] = {};
  const size_t n = f ? std::fread(name, 1, sizeof name - 1, f) : 0;
  if (f) std::fclose(f);
  std::FILE* in = std::fopen((api->folder.str() + "/" + std::string(name, n)).c_str(), "rb");
  const std::string copy = api->temp_folder.str() + "/handed.tim";
  std::FILE* out = std::fopen(copy.c_str(), "wb");
  if (!in || !out) {
    sdk_set_error(api, "Cannot hand over.");
  } else {
    char buf[4096];
    size_t got;
    while ((got = std::fread(buf, 1, sizeof buf, in)) > 0) std::fwrite(buf, 1, got, out);
    api->redirect = -1;
    api->delete_after_redirect = -1;
    api->redirect_folder = api->temp_folder;
    api->redirect_name = "handed.tim";
  }
  if (in) std::fclose(in);
  if (out) std::fclose(out);
}

inline void default_main(int32_t code, int32_t item) {
  tpluginapi* api = tim_cells[item];
  if (!sdkinit(api)) return;
  if (code != pcmd_prepare) return;
  if (item == 2) {
    read_handover(api);
    return;
  }
  if (api->operation == pcmd_read) read_tim(api);
  if (api->operation == pcmd_write) write_tim(api);
}

inline void main_proc(int32_t code, int32_t item) {
  if (item >= 1 && item <= 2 && tim_script.main[item]) {
    tim_script.main[item](code, item);
    return;
  }
  default_main(code, item);
}

inline void poll(int32_t* done, int32_t) { *done = -1; }

}  // namespace timplugin

inline tpluginitem tim_items[2];

inline void tim_register(int32_t* count, tpluginitem** items) {
  tpluginitem& format = tim_items[0];
  format = tpluginitem{};
  format.kind = pk_format;
  format.name = "Test image";
  format.extensions = "*.tim";
  format.flags = ff_read | ff_write | ff_rgb | ff_lab | ff_cmyk | ff_grayscale | ff_16bit | ff_alpha | ff_notes |
                 ff_image_maps | ff_profile;
  format.item = 1;
  format.main = timplugin::main_proc;
  format.poll = timplugin::poll;
  format.cell = &tim_cells[1];
  tpluginitem& handover = tim_items[1];
  handover = tpluginitem{};
  handover.kind = pk_format;
  handover.name = "Hand-over";
  handover.extensions = "*.hov";
  handover.flags = ff_read;
  handover.item = 2;
  handover.main = timplugin::main_proc;
  handover.poll = timplugin::poll;
  handover.cell = &tim_cells[2];
  *count = 2;
  *items = tim_items;
}

// A test image file: layers of width x height pixels in the layout, each pixel's bytes from
// test_byte (seed + layer, row, byte column).
inline void write_tim_file(const std::string& path, int32_t width, int32_t height, int32_t model = 1,
                           int32_t depth = 1, int32_t layers = 1, uint32_t seed = 1) {
  tpixellayout layout{};
  ASSERT_TRUE(pixel_layout(model, depth, layout));
  tbytewriter w;
  w.bytes("TIMG", 4);
  for (int32_t v : {width, height, model, depth, layers}) w.le32(uint32_t(v));
  for (int32_t l = 0; l < layers; ++l)
    for (int32_t y = 0; y < height; ++y)
      for (int64_t x = 0; x < int64_t(width) * layout.bytes_per_pixel; ++x) w.u8(test_byte(seed + uint32_t(l), y, x));
  write_file_bytes(path, std::string(w.out.begin(), w.out.end()));
}

// ---- Messages (window_labels and shown_messages: support/window_texts.h) ----

// The labels of every window open now, joined with '|' (a question box's text among them).
inline std::string all_labels() { return labels_of_every_window("|"); }

inline bool message_shown(const std::string& part) {
  for (const std::string& m : shown_messages())
    if (m.find(part) != std::string::npos) return true;
  return false;
}

// ---- The fixture ----

// The answer the scripted file selector gives: a name (empty: cancelled) and the type chosen.
struct tselectoranswer {
  std::string folder, name;
  int32_t type = 1;
  std::vector<std::string> marked;  // a multiple selection
};
inline std::vector<tselectoranswer> selector_answers;
inline std::vector<std::string> selector_titles;
inline std::vector<std::vector<std::string>> selector_types;  // the captions offered, per run

inline void scripted_selector(std::string_view title, int32_t, int32_t) {
  selector_titles.emplace_back(title);
  std::vector<std::string> captions;
  for (int32_t i = 1; file_types_menu && i <= 64; ++i) {
    string255 caption;
    menu_caption(i, file_types_menu, caption);
    if (caption.empty()) break;
    captions.push_back(caption.str());
  }
  selector_types.push_back(captions);
  if (selector_answers.empty()) {
    chosen_file = "";
    return;
  }
  const tselectoranswer a = selector_answers.front();
  selector_answers.erase(selector_answers.begin());
  if (!a.folder.empty()) file_selector_dir = a.folder;
  chosen_file = a.name;
  chosen_file_type = a.type;
  if (!a.marked.empty()) {
    file_list.clear();
    for (const std::string& m : a.marked) {
      tfilelistentry e;
      e.name = m;
      e.display_name = m;
      e.mark = -1;
      file_list.push_back(e);
    }
    multi_chosen = -1;
  }
}

class FilesTest : public DialogDesktop {
 protected:
  void SetUp() override {
    DialogDesktop::SetUp();
    if (HasFatalFailure()) return;
    setenv("XDG_RUNTIME_DIR", base.path.c_str(), 1);
    init_lookup_tables();
    vbuffer_defaults();
    ASSERT_TRUE(vbuffer_init());
    image_init();
    render_kernels_setup();
    plugin_host_setup();
    for (tdeferredmessage& m : deferred_messages) m = tdeferredmessage{};
    deferred_message_count = 0;
    plugin_format_count = 0;
    plugin_effect_count = 0;
    free_web_formats();
    add_static(tim_register);
    tim_script = ttimscript{};
    for (tpluginapi*& cell : tim_cells) cell = nullptr;
    selector_answers.clear();
    selector_titles.clear();
    selector_types.clear();
    file_selector_proc = scripted_selector;
    thumbnail_request = 0;
    batch_saving = 0;
  }
  void TearDown() override {
    for (int32_t i = 1; i <= image_slot_count; ++i)
      if (image_table[i].in_use) release_all(i);
    free_plugin_options(plugin_api);
    free_web_formats();
    file_selector_proc = choosefile;
    vbuffer_done();
    remove_private_temp_folder();
    DialogDesktop::TearDown();
  }
  // Gives back an image and its window (the document unit's closing does this in the program).
  static void release_all(int32_t image) {
    int32_t window = image_table[image].window;
    if (window_in_use(window)) close_window(window);
    release_image_slot(image);
  }

  // The number of the test format in the (sorted) format table.
  static int32_t tim_format() {
    for (int32_t n = 1; n <= plugin_format_count; ++n)
      if (plugin_formats[n]->name == "Test image") return n;
    return 0;
  }
  // The images in use now.
  static std::vector<int32_t> images_in_use() {
    std::vector<int32_t> out;
    for (int32_t i = 1; i <= image_slot_count; ++i)
      if (image_table[i].in_use) out.push_back(i);
    return out;
  }
  // A new RGB image of one layer filled from test_byte.
  static int32_t make_image(int32_t width, int32_t height, const char* name, int32_t model = 1, int32_t depth = 1) {
    const int32_t image = create_image_depth(width, height, name, 72.0f, 2, model, depth);
    timagerecord& r = image_table[image];
    std::vector<uint8_t> row(size_t(width) * size_t(r.bytes_per_pixel));
    for (int32_t y = 0; y < height; ++y) {
      for (size_t x = 0; x < row.size(); ++x) row[x] = test_byte(7, y, int64_t(x));
      vbuffer_write(row.data(), int64_t(row.size()), r.layers[0].pixels, int64_t(y) * int64_t(row.size()));
    }
    r.modified = -1;
    return image;
  }

  ttempdir base;  // the private temporary folder's parent
};
