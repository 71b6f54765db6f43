// effect_cli: runs one effect of the built-in effect plug-ins on a picture file through the real
// host record, for trying effects out and comparing them with other programs.
//
//   effect_cli INPUT OUTPUT "EFFECT NAME" [LABEL=VALUE ...] [rect=X1,Y1,X2,Y2] [threads=N]
//   effect_cli --list
//
// INPUT and OUTPUT are PNG files (8-bit RGB with alpha, the alpha as opacity) or, for HDR, Portable
// Float Maps (".pfm", three floats a pixel). LABEL is an options item's label without its colon
// ("Radius=120", "Quality=1"); drop-downs take their entry number from 1, a colour its red, green and
// blue as "Color=R,G,B", and a radio button's label with a value other than 0 picks that button of
// its group ("Sharpen (medium)=1"). Add pattern uses a 64 x 64 pattern of noise around grey 128. The
// rectangle is inclusive image coordinates (default: the whole picture). OUTPUT receives the layer
// the effect leaves current (the layer an effect adds, such as Reconstruct background's). The exit
// status is 0 when the output was written. --list prints the name of every effect, one a line.
//
// The effects are those the program files: every built-in effect plug-in of the effect unit's
// set-up, in the program's order of registration.
#include <png.h>

#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "app/config/settings_app.h"
#include "app/resources/patterns.h"
#include "effects/frame/row_bands.h"
#include "effects/blur/blur_effects.h"
#include "effects/frame/effect_bands.h"
#include "effects/runner/effect_runner_internal.h"
#include "effects/runner/effects_setup.h"
#include "image/memory/vbuffer.h"
#include "image/records/rows.h"
#include "plugins/host/memory_stream.h"
#include "plugins/host/plugin_api.h"
#include "plugins/host/plugin_registry.h"
#include "plugins/host/plugin_setup.h"
#include "plugins/host/plugin_tables.h"
#include "support/direct_effect_record.h"
#include "support/render_fixture.h"
#include "support/tempdir.h"

namespace {

struct tpicture {
  int32_t width = 0, height = 0;
  bool hdr = false;
  std::vector<uint8_t> pixels;  // the layer's layout: 4 bytes (RGB, transparency) or 16 (HDR)
};

bool ends_with(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

bool read_png(const std::string& path, tpicture& p) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
  image.format = PNG_FORMAT_RGBA;
  p.width = int32_t(image.width);
  p.height = int32_t(image.height);
  p.pixels.resize(size_t(PNG_IMAGE_SIZE(image)));
  if (!png_image_finish_read(&image, nullptr, p.pixels.data(), 0, nullptr)) return false;
  for (size_t i = 3; i < p.pixels.size(); i += 4) p.pixels[i] = uint8_t(255 - p.pixels[i]);
  return true;
}

bool write_png(const std::string& path, tpicture p) {
  for (size_t i = 3; i < p.pixels.size(); i += 4) p.pixels[i] = uint8_t(255 - p.pixels[i]);
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = uint32_t(p.width);
  image.height = uint32_t(p.height);
  image.format = PNG_FORMAT_RGBA;
  return png_image_write_to_file(&image, path.c_str(), 0, p.pixels.data(), 0, nullptr) != 0;
}

// Portable Float Map: "PF", width and height, a scale whose sign gives the byte order (negative:
// little-endian), then rows from the bottom up.
bool read_pfm(const std::string& path, tpicture& p) {
  std::ifstream in(path, std::ios::binary);
  std::string magic;
  double scale = 0;
  if (!(in >> magic >> p.width >> p.height >> scale) || magic != "PF" || scale >= 0 || p.width < 1 || p.height < 1 ||
      p.width > 16000 || p.height > 16000)
    return false;
  in.get();
  p.hdr = true;
  p.pixels.assign(size_t(p.width) * p.height * 16, 0);
  std::vector<float> row(size_t(p.width) * 3);
  for (int32_t y = p.height - 1; y >= 0; --y) {
    if (!in.read(reinterpret_cast<char*>(row.data()), std::streamsize(row.size() * 4))) return false;
    for (int32_t x = 0; x < p.width; ++x) std::memcpy(&p.pixels[(size_t(y) * p.width + x) * 16], &row[size_t(x) * 3], 12);
  }
  return true;
}

bool write_pfm(const std::string& path, const tpicture& p) {
  std::ofstream out(path, std::ios::binary);
  out << "PF\n" << p.width << " " << p.height << "\n-1.0\n";
  std::vector<float> row(size_t(p.width) * 3);
  for (int32_t y = p.height - 1; y >= 0; --y) {
    for (int32_t x = 0; x < p.width; ++x) std::memcpy(&row[size_t(x) * 3], &p.pixels[(size_t(y) * p.width + x) * 16], 12);
    out.write(reinterpret_cast<const char*>(row.data()), std::streamsize(row.size() * 4));
  }
  return bool(out);
}

std::string lower(std::string text) {
  for (char& c : text) c = char(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

int32_t find_effect(const std::string& name) {
  for (int32_t i = 1; i <= plugin_effect_count; ++i)
    if (lower(plugin_effects[i]->name.str()) == lower(name)) return i;
  return 0;
}

// Files the effects as the program does.
void register_effects() {
  effects_setup();
  plugin_effect_count = 0;
  for (auto member : builtin_plugin_order) add_static(builtin_plugins.*member);
}

// Sets the item whose label (without its colon, any case) is key; false when no item has it.
bool set_option(tpluginapi& api, const std::string& key, const std::string& value, std::string& error) {
  const std::vector<int32_t> group_first = option_radio_groups(api.options, api.option_count);
  bool found = false;
  for (int32_t k = 0; k < api.option_count; ++k) {
    toptionitem& item = api.options[k];
    std::string label = lower(item.name.str());
    if (!label.empty() && label.back() == ':') label.pop_back();
    if (label != key || item.value_count < 1) continue;
    found = true;
    if (item.kind == opt_color) {
      int32_t rgb[3];
      if (std::sscanf(value.c_str(), "%d,%d,%d", &rgb[0], &rgb[1], &rgb[2]) != 3) {
        error = "a colour needs three numbers";
        return false;
      }
      for (int32_t c = 0; c < 3 && c < item.value_count; ++c) item.values[c] = rgb[c];
    } else if (item.kind == opt_radio) {
      // The group's selection lives in its first item; a button is picked by its own value.
      toptionitem& first = api.options[group_first[size_t(k)]];
      if (std::stol(value) != 0) set_option_value(first, 2, option_value(item, 0));
    } else {
      item.values[0] = std::stol(value);
    }
  }
  if (!found) error = "the effect has no option \"" + key + "\"";
  return found;
}

int fail(const std::string& text) {
  std::cerr << "effect_cli: " << text << "\n";
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::string(argv[1]) == "--list") {
    register_effects();
    for (int32_t i = 1; i <= plugin_effect_count; ++i) std::cout << plugin_effects[i]->name.str() << "\n";
    return 0;
  }
  if (argc < 4) {
    std::cerr << "usage: effect_cli INPUT OUTPUT \"EFFECT NAME\" [LABEL=VALUE ...] [rect=X1,Y1,X2,Y2] [threads=N]\n"
                 "       effect_cli --list\n";
    return 2;
  }
  const std::string input = argv[1], output = argv[2];
  tpicture picture;
  if (!(ends_with(lower(input), ".pfm") ? read_pfm(input, picture) : read_png(input, picture)))
    return fail("cannot read " + input);

  ttempdir store;
  if (!start_render_store(store)) return fail("the tiled memory did not start");
  plugin_host_setup();
  register_effects();
  const int32_t effect = find_effect(argv[3]);
  if (!effect) return fail(std::string("no effect named \"") + argv[3] + "\"");
  tplugineffect& e = *plugin_effects[effect];

  const int32_t image = create_image_depth(picture.width, picture.height, "effect_cli", 72.0f, 0,
                                           picture.hdr ? color_model_hdr : color_model_rgb, picture.hdr ? 4 : 1);
  if (!image) return fail("cannot make an image of that size");
  image_table[image].current_layer = 0;
  const int32_t layer = add_layer(image, picture.width, picture.height, 255, 255, 255, 255);
  {
    tlayerrecord* l = image_layer(image, layer);
    l->x = l->y = 0;
  }
  const int64_t row_bytes = int64_t(picture.width) * image_table[image].bytes_per_pixel;
  for (int32_t y = 0; y < picture.height; ++y)
    vbuffer_write(picture.pixels.data() + y * row_bytes, row_bytes, image_layer(image, layer)->pixels, y * row_bytes);

  // The active pattern: noise around grey 128.
  tpatternrecord noise;
  noise.name = "noise";
  noise.width = noise.height = 64;
  for (int32_t i = 0; i < 64 * 64 * 3; ++i) noise.pixels.push_back(uint8_t(96 + (i * 7919 + i / 3 * 104729) % 64));
  pattern_table.assign(1, noise);
  pattern_count = 1;
  active_pattern = 1;

  tpluginapi& api = e.host;
  image_table[image].current_layer = layer;
  direct_effect_record(api, image);
  // The item's cell takes the record; its main procedure serves every command.
  const tpluginitem* item = effect_item(e);
  if (!item) return fail("the effect's plug-in gives no item");
  item->main(pcmd_options, e.subfunction);
  if (plugin_load(api.ok) == 0) return fail(api.error_text.str());
  for (int i = 4; i < argc; ++i) {
    const std::string arg = argv[i];
    const size_t eq = arg.find('=');
    if (eq == std::string::npos) return fail("not LABEL=VALUE: " + arg);
    const std::string key = lower(arg.substr(0, eq)), value = arg.substr(eq + 1);
    if (key == "rect") {
      if (std::sscanf(value.c_str(), "%d,%d,%d,%d", &api.x1, &api.y1, &api.x2, &api.y2) != 4)
        return fail("rect needs four numbers");
      continue;
    }
    if (key == "threads") {
      blur_thread_count = band_thread_count = effect_thread_count = std::stoi(value);
      continue;
    }
    std::string error;
    if (!set_option(api, key, value, error)) return fail(error);
  }

  const auto begun = std::chrono::steady_clock::now();
  item->main(pcmd_prepare, e.subfunction);
  item->main(pcmd_start, e.subfunction);
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begun).count();
  if (plugin_load(api.ok) == 0) return fail(api.error_text.str());
  // An effect may add a layer (the layer array moves) and make it current: the output is read from
  // the record as the run left it.
  const tlayerrecord* result = image_layer(image, image_table[image].current_layer);
  if (!result || result->width != picture.width || result->height != picture.height)
    return fail("the effect left no layer of the picture's size current");
  for (int32_t y = 0; y < picture.height; ++y)
    vbuffer_read(result->pixels, y * row_bytes, picture.pixels.data() + y * row_bytes, row_bytes);
  const bool written = ends_with(lower(output), ".pfm") ? write_pfm(output, picture) : write_png(output, picture);
  free_plugin_options(api);
  stop_render_store();
  if (!written) return fail("cannot write " + output);
  std::cerr << e.name.str() << ": " << ms << " ms\n";
  return 0;
}
