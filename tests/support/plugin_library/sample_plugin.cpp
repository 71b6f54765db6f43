// A plug-in library as an outside author builds it: one ".so" compiled against the SDK header only,
// exporting its registration procedure as "g32". Its one format item, "Library test" ("*.glt"),
// builds one options item, shows an About text and writes a small text file naming the options
// value it was given.
#include <cstdio>
#include <string>

#include "plugins/sdk/plugin_sdk.h"

namespace {

tpluginapi* cells[2];
tpluginitem items[1];

void write_file(tpluginapi* api) {
  const std::string path = api->folder.str() + "/" + api->file_name.str();
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) {
    sdk_set_error(api, sdk_format1("Cannot create file %s", path).view());
    return;
  }
  const intptr_t level = api->option_count > 0 && api->options[0].value_count > 0 ? api->options[0].values[0] : 0;
  const string255 text = sdk_format1("written by the library at level %s", sdk_inttostr(int32_t(level)));
  std::fwrite(text.chars, 1, text.size(), f);
  std::fclose(f);
}

void main_proc(int32_t code, int32_t item) {
  tpluginapi* api = cells[item];
  if (!sdkinit(api)) return;
  switch (code) {
    case pcmd_options: insert_slider(api, "Level", 3, 0, 9); break;
    case pcmd_about: api->about("Library test", "A plug-in library", "", "", ""); break;
    case pcmd_write: write_file(api); break;
    default: break;
  }
}

void poll_proc(int32_t* done, int32_t item) {
  main_proc(cells[item]->operation, item);
  *done = -1;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) void g32(int32_t* count, tpluginitem** out) {
  tpluginitem& d = items[0];
  d = tpluginitem{};
  d.kind = pk_format;
  d.name = "Library test";
  d.extensions = "*.glt";
  d.flags = ff_write | ff_save_options | ff_rgb;
  d.item = 1;
  d.main = main_proc;
  d.poll = poll_proc;
  d.cell = &cells[1];
  *count = 1;
  *out = items;
}
