// format_cli: opens and saves picture files through the built-in format plug-ins and the real host
// record, for comparing them with other programs.
//
//   format_cli open FILE PREFIX
//       reads FILE with the plug-in its extension names (the longest listed extension the name ends
//       with, so "a.xpm.gz" goes to "xpm.gz"), writes each layer as PREFIX-N.pam at the layer's own
//       size (RGB_ALPHA, GRAYSCALE_ALPHA or CMYK_ALPHA, alpha = 255 - transparency; MAXVAL 65535
//       for 16-bit images) and prints the image record as text (size, colour model, bytes per
//       channel, layers with their sizes, animation, zoom, resolution, the first slice's palette
//       count and transparent index, the plug-in's warning).
//   format_cli save INPUT.pam OUTPUT "FORMAT NAME" [LABEL=VALUE ...] [palette=P.pam indices=I.pgm]
//       writes the picture (PAM RGB or RGB_ALPHA, PPM, or PGM for a greyscale image; model=cmyk makes
//       a PAM of depth 4 a CMYK image) through the named item. LABEL is the start
//       of an options item's label ("RGB 8-bit Dithered=1" selects that radio button; check boxes
//       and sliders take the value). A palette (a PAM or PPM of N x 1 pixels) and an index plane (a
//       PGM of the picture's size) stand in for the web optimiser's result.
// The exit status is 0 when the file was read or written.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "formats/bmp/bmp_format.h"
#include "formats/gif/gif_format.h"
#include "formats/jpeg/jpeg_format.h"
#include "formats/netpbm/netpbm_format.h"
#include "formats/pcx/pcx_format.h"
#include "formats/png/png_format.h"
#include "formats/small/small_format.h"
#include "formats/tga/tga_format.h"
#include "formats/tiff/tiff_format.h"
#include "image/memory/vbuffer.h"
#include "os/memory.h"
#include "plugins/files/image_slot.h"
#include "plugins/host/plugin_api.h"
#include "plugins/host/plugin_setup.h"
#include "support/render_fixture.h"
#include "support/tempdir.h"

namespace {

const tplugin_registerproc cli_formats[] = {bmp_register, gif_register, pcx_register, tga_register,
                                            png_register, jpeg_register, tiff_register, xx_register,
                                            pat_register, pcd_register, gtx_register, anibrush_register,
                                            ras_register, sgi_register, wbmp_register, scx_register};

struct tnetpbm {
  int32_t width = 0, height = 0, depth = 0;
  std::vector<uint8_t> samples;
};

// PAM (P7), PPM (P6) or PGM (P5) of maxval 255.
bool read_netpbm(const std::string& path, tnetpbm& p) {
  std::ifstream in(path, std::ios::binary);
  std::string magic;
  if (!(in >> magic)) return false;
  int32_t maxval = 0;
  if (magic == "P7") {
    std::string key;
    while (in >> key && key != "ENDHDR") {
      if (key == "WIDTH") in >> p.width;
      else if (key == "HEIGHT") in >> p.height;
      else if (key == "DEPTH") in >> p.depth;
      else if (key == "MAXVAL") in >> maxval;
      else std::getline(in, key);
    }
  } else if (magic == "P6" || magic == "P5") {
    in >> p.width >> p.height >> maxval;
    p.depth = magic == "P6" ? 3 : 1;
  } else {
    return false;
  }
  in.get();
  if (maxval != 255 || p.width < 1 || p.height < 1 || p.width > 16000 || p.height > 16000 || p.depth < 1 ||
      p.depth > 4)
    return false;
  p.samples.resize(size_t(p.width) * size_t(p.height) * size_t(p.depth));
  return bool(in.read(reinterpret_cast<char*>(p.samples.data()), std::streamsize(p.samples.size())));
}

// A PAM of depth colour channels and alpha; samples of two bytes are written most significant first.
bool write_pam(const std::string& path, int32_t width, int32_t height, int32_t depth, int32_t maxval,
               const char* type, const std::vector<uint8_t>& samples) {
  std::ofstream out(path, std::ios::binary);
  out << "P7\nWIDTH " << width << "\nHEIGHT " << height << "\nDEPTH " << depth << "\nMAXVAL " << maxval
      << "\nTUPLTYPE " << type << "\nENDHDR\n";
  out.write(reinterpret_cast<const char*>(samples.data()), std::streamsize(samples.size()));
  return bool(out);
}

// One layer's pixels as PAM samples: the colour channels, then alpha = 255 - transparency (x 257
// at two bytes per channel).
bool write_layer(const std::string& path, const timagerecord& r, const tlayerrecord& l) {
  const int32_t colours = r.color_model == color_model_gray ? 1 : r.color_model == color_model_cmyk ? 4 : 3;
  const int32_t bpc = r.bytes_per_channel, bpp = r.bytes_per_pixel;
  const int32_t t_at = r.color_model == color_model_gray ? bpc : r.color_model == color_model_cmyk ? 4 * bpc : 3 * bpc;
  std::vector<uint8_t> row(size_t(l.width) * size_t(bpp)), samples;
  for (int32_t y = 0; y < l.height; ++y) {
    vbuffer_read(l.pixels, int64_t(y) * l.width * bpp, row.data(), int64_t(row.size()));
    for (int32_t x = 0; x < l.width; ++x) {
      const uint8_t* p = &row[size_t(x) * size_t(bpp)];
      for (int32_t c = 0; c < colours; ++c) {
        if (bpc == 2) samples.push_back(p[2 * c + 1]);
        samples.push_back(p[bpc * c]);
      }
      const uint8_t alpha = uint8_t(255 - p[t_at]);
      samples.push_back(alpha);
      if (bpc == 2) samples.push_back(alpha);
    }
  }
  const char* type = colours == 1 ? "GRAYSCALE_ALPHA" : colours == 4 ? "CMYK_ALPHA" : "RGB_ALPHA";
  return write_pam(path, l.width, l.height, colours + 1, bpc == 2 ? 65535 : 255, type, samples);
}

std::string lower(std::string text) {
  for (char& c : text) c = char(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// The item whose extension list holds the longest extension the file's name ends with, or whose
// name is the name given.
tpluginitem* find_item(const std::string& file, const std::string& name) {
  tpluginitem* found = nullptr;
  size_t longest = 0;
  const std::string file_name = lower(file);
  for (tplugin_registerproc registration : cli_formats) {
    int32_t count = 0;
    tpluginitem* items = nullptr;
    registration(&count, &items);
    for (int32_t i = 0; i < count; ++i) {
      if (!name.empty() && lower(items[i].name.str()) == lower(name)) return &items[i];
      if (name.empty()) {
        std::string list = lower(items[i].extensions.str());
        if (list.rfind("*.", 0) == 0) list = list.substr(2);
        std::stringstream parts(list);
        std::string part;
        while (std::getline(parts, part, ','))
          if (part.size() > longest && file_name.size() > part.size() &&
              file_name.compare(file_name.size() - part.size() - 1, std::string::npos, "." + part) == 0)
            found = &items[i], longest = part.size();
      }
    }
  }
  return found;
}

tpluginapi api;

bool run(tpluginitem* item, int32_t operation, int32_t image, const std::string& path) {
  const size_t slash = path.rfind('/');
  reset_api(api);
  *item->cell = &api;
  api.image = image;
  api.folder = slash == std::string::npos ? "." : path.substr(0, slash);
  api.file_name = slash == std::string::npos ? path : path.substr(slash + 1);
  api.operation = operation;
  if (image >= 1) api.x1 = 0, api.y1 = 0, api.x2 = image_table[image].width - 1, api.y2 = image_table[image].height - 1;
  item->main(pcmd_prepare, item->item);
  int32_t done = 0;
  item->poll(&done, item->item);
  return api.ok != 0;
}

int fail(const std::string& text) {
  std::cerr << "format_cli: " << text << "\n";
  return 1;
}

int open_file(const std::string& file, const std::string& prefix) {
  tpluginitem* item = find_item(file, "");
  if (!item) return fail("no format reads " + file);
  const int32_t image = find_free_image();
  prepare_image_slot(image);
  if (!run(item, pcmd_read, image, file) || !image_table[image].in_use) return fail(api.error_text.str());
  const timagerecord& r = image_table[image];
  std::cout << "format " << item->name.str() << "\nwidth " << r.width << "\nheight " << r.height << "\nmodel "
            << r.color_model << "\nbytes_per_channel " << r.bytes_per_channel << "\nlayers " << r.layer_count
            << "\nanimation " << (r.animation ? 1 : 0) << "\nzoom " << r.zoom << "\ndpi " << r.horizontal_resolution
            << "\nslices " << r.slice_count;
  if (r.slice_count > 0 && r.slices)
    std::cout << "\npalette " << r.slices[0].palette_count << "\ntransparent " << r.slices[0].transparent_index;
  for (int32_t l = 1; l <= r.layer_count; ++l)
    std::cout << "\nlayer " << l << " " << r.layers[l - 1].width << "x" << r.layers[l - 1].height;
  if (!api.warning_text.empty()) std::cout << "\nwarning " << api.warning_text.str();
  std::cout << "\n";
  for (int32_t l = 1; l <= r.layer_count; ++l)
    if (!write_layer(prefix + "-" + std::to_string(l) + ".pam", r, r.layers[l - 1]))
      return fail("cannot write " + prefix);
  return 0;
}

int save_file(int argc, char** argv) {
  tnetpbm in;
  bool cmyk = false;
  for (int i = 5; i < argc; ++i) cmyk = cmyk || std::string(argv[i]) == "model=cmyk";
  if (!read_netpbm(argv[2], in) || in.depth == 2 || (cmyk && in.depth != 4))
    return fail(std::string("cannot read ") + argv[2]);
  tpluginitem* item = find_item("", argv[4]);
  if (!item) return fail(std::string("no format named \"") + argv[4] + "\"");
  const int32_t model = in.depth == 1 ? color_model_gray : cmyk ? color_model_cmyk : color_model_rgb;
  const int32_t image = create_image_depth(in.width, in.height, "format_cli", 72.0f, 3, model, 1);
  if (!image) return fail("cannot make an image of that size");
  timagerecord& r = image_table[image];
  const size_t bpp = size_t(r.bytes_per_pixel);
  std::vector<uint8_t> row(size_t(in.width) * bpp, 0);
  for (int32_t y = 0; y < in.height; ++y) {
    for (int32_t x = 0; x < in.width; ++x) {
      const uint8_t* s = &in.samples[(size_t(y) * size_t(in.width) + size_t(x)) * size_t(in.depth)];
      uint8_t* p = &row[size_t(x) * bpp];
      if (model == color_model_gray) {
        p[0] = s[0], p[1] = 0;
      } else if (model == color_model_cmyk) {
        p[0] = s[0], p[1] = s[1], p[2] = s[2], p[3] = s[3], p[4] = 0;
      } else {
        p[0] = s[0], p[1] = s[1], p[2] = s[2];
        p[3] = in.depth == 4 ? uint8_t(255 - s[3]) : 0;
      }
    }
    vbuffer_write(row.data(), int64_t(row.size()), r.layers[0].pixels, int64_t(y) * int64_t(row.size()));
  }
  std::vector<std::string> settings;
  std::string palette_file, indices_file;
  for (int i = 5; i < argc; ++i) {
    const std::string a = argv[i];
    if (a.rfind("palette=", 0) == 0) palette_file = a.substr(8);
    else if (a.rfind("indices=", 0) == 0) indices_file = a.substr(8);
    else if (a != "model=cmyk") settings.push_back(a);
  }
  if (!palette_file.empty() || !indices_file.empty()) {
    tnetpbm palette, indices;
    if (!read_netpbm(palette_file, palette) || palette.depth < 3 || palette.width * palette.height > 256 ||
        !read_netpbm(indices_file, indices) || indices.depth != 1 || indices.width != in.width ||
        indices.height != in.height)
      return fail("cannot read the palette and index plane");
    mem_alloc(r.slices, int64_t(sizeof(tslicerecord)));
    *r.slices = tslicerecord{};
    r.slice_count = 1;
    tslicerecord& s = r.slices[0];
    s.x2 = r.width - 1, s.y2 = r.height - 1, s.transparent_index = 0xFFFF;
    s.palette_count = s.color_count = palette.width * palette.height;
    for (int32_t i = 0; i < s.palette_count; ++i)
      for (int32_t c = 0; c < 3; ++c) s.palette[i][c] = palette.samples[size_t(i * palette.depth + c)];
    if (!vbuffer_alloc(r.web_data_buffer, int64_t(r.width) * r.height, r.width)) return fail("no memory");
    for (int32_t y = 0; y < r.height; ++y)
      vbuffer_write(indices.samples.data() + size_t(y) * size_t(r.width), r.width, r.web_data_buffer,
                    int64_t(y) * r.width);
  }
  // The options items as the save dialog shows them, the settings put into them.
  reset_api(api);
  *item->cell = &api;
  api.image = image;
  if (item->flags & ff_save_options) item->main(pcmd_options, item->item);
  const int32_t count = api.option_count;
  toptionitem* options = api.options;
  for (const std::string& setting : settings) {
    const size_t eq = setting.find('=');
    const std::string label = setting.substr(0, eq);
    const intptr_t value = eq == std::string::npos ? 1 : std::stol(setting.substr(eq + 1));
    bool found = false;
    for (int32_t i = 0, group = -1; i < count && !found; ++i) {
      const toptionitem& o = options[i];
      if (o.kind == opt_radio && (group < 0 || options[group].kind != opt_radio || options[group].values[1] != o.values[1]))
        group = i;
      if (o.name.str().rfind(label, 0) != 0 || o.value_count < 1) continue;
      found = true;
      if (o.kind == opt_radio && value) options[group].values[2] = o.values[0];
      else if (o.kind != opt_radio) o.values[0] = value;
    }
    if (!found) return fail("no options item \"" + label + "\"");
  }
  api.options = nullptr, api.option_count = 0;
  reset_api(api);
  api.options = options, api.option_count = count;
  const std::string out = argv[3];
  const size_t slash = out.rfind('/');
  api.image = image;
  api.folder = slash == std::string::npos ? "." : out.substr(0, slash);
  api.file_name = slash == std::string::npos ? out : out.substr(slash + 1);
  api.operation = pcmd_write;
  api.x1 = 0, api.y1 = 0, api.x2 = r.width - 1, api.y2 = r.height - 1;
  item->main(pcmd_prepare, item->item);
  int32_t done = 0;
  item->poll(&done, item->item);
  if (!api.ok) return fail(api.error_text.str());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string command = argc > 1 ? argv[1] : "";
  if (!((command == "open" && argc == 4) || (command == "save" && argc >= 5))) {
    std::cerr << "usage: format_cli open FILE PREFIX\n"
                 "       format_cli save INPUT.pam OUTPUT \"FORMAT NAME\" [LABEL=VALUE ...] "
                 "[palette=P.pam indices=I.pgm]\n";
    return 2;
  }
  ttempdir store;
  if (!start_render_store(store)) return fail("the tiled memory did not start");
  plugin_host_setup();
  return command == "open" ? open_file(argv[2], argv[3]) : save_file(argc, argv);
}
