// Stand-ins for the 31 built-in plug-ins: registration procedures that return the descriptors the
// real plug-ins register (names, short names, extension lists, flags and effect categories), and a
// main procedure that answers the web options call of JPEG, PNG and WBMP with items of its own, so
// that the registry can be tested before the plug-ins exist.
#pragma once
#include <array>
#include <string>
#include <vector>

#include "plugins/host/plugin_registry.h"
#include "plugins/sdk/plugin_sdk.h"

// Registers made-up plug-ins from two tables, one of formats and one of effects.
// install_builtin_stubs puts a stub_register<P> into builtin_plugins for each position P; when the
// registry calls it, it turns P's table rows into descriptors in stub_items and gives each
// descriptor a cell in stub_cells. A later main call finds its host record through that cell, so
// the cell must be filled before stub_main runs. Each main call is also logged in stub_calls,
// where tests can read it.
struct tstubformat {
  // This has to match the position in builtin_plugin_order, since install_stubs pairs the two by
  // index.
  int32_t plugin;  // 0-based position in registration order
  const char* name;
  // JPEG, PNG, GIF and WAP Bitmap, the rows with ff_web, are the ones that have one.
  const char* short_name;
  // Only the first extension carries "*."; the others follow bare after commas, and some have two
  // parts, such as pbm.gz.
  const char* extensions;
  uint32_t flags;
};

constexpr uint32_t stub_rw = ff_read | ff_write;

// The order of rows within one plug-in decides the item numbers: for plug-in 4, RAW Image is item
// 1, HTML Image 2 and Icon 3, so a row put between them renumbers those after it. The extension
// raw occurs twice, write-only under plug-in 4 and read-only under plug-in 19, so the extension
// alone does not pick a format.
inline const std::vector<tstubformat> stub_formats = {
    {0, "JPEG", "JPEG", "*.jpg,jpe,jpeg",
     stub_rw | ff_save_options | ff_web | ff_rgb | ff_grayscale | ff_cmyk | ff_quality | ff_web_options},
    {1, "Portable Network Graphics", "PNG", "*.png",
     stub_rw | ff_save_options | ff_web | ff_indexed | ff_indexed_transparency | ff_rgb | ff_alpha | ff_grayscale |
         ff_profile | ff_16bit | ff_web_options},
    {2, "CompuServe GIF", "GIF", "*.gif", stub_rw | ff_web | ff_indexed | ff_indexed_transparency},
    {3, "Microsoft Bitmap", "", "*.bmp,dib", stub_rw | ff_save_options | ff_rgb | ff_alpha},
    {4, "RAW Image", "", "*.raw",
     ff_write | ff_save_options | ff_rgb | ff_alpha | ff_grayscale | ff_cmyk | ff_lab | ff_16bit},
    {4, "HTML Image", "", "*.htm", ff_write | ff_save_options | ff_rgb},
    {4, "Icon", "", "*.ico", stub_rw | ff_save_options | ff_indexed | ff_indexed_transparency | ff_rgb | ff_alpha},
    {4, "Cursor", "", "*.cur", stub_rw | ff_save_options | ff_indexed | ff_indexed_transparency | ff_rgb | ff_alpha},
    {4, "Animated cursor", "", "*.ani",
     stub_rw | ff_save_options | ff_indexed | ff_indexed_transparency | ff_rgb | ff_alpha},
    {4, "Gavro32 Color mixer", "", "*.mix", ff_write | ff_save_options | ff_rgb},
    {4, "IFF Interleaved Bitmap", "", "*.iff,ilbm", ff_read},
    {4, "Icon library", "", "*.exe,dll,cpl,icl", ff_read | ff_no_thumbnails},
    {5, "Gimp Pattern", "", "*.pat", ff_read},
    {6, "Kodak PCD", "", "*.pcd", ff_read},
    {7, "ZSoft Paintbrush", "", "*.pcx", stub_rw | ff_indexed | ff_rgb},
    {8, "Adobe Photoshop", "", "*.psd", stub_rw},
    {9, "Gavro32 Pattern", "", "*.gtx", stub_rw | ff_rgb},
    {10, "Gavro Image", "", "*.gv",
     stub_rw | 0x10 | ff_image_maps | 0x40 | ff_notes | ff_rgb | ff_alpha | ff_grayscale | ff_cmyk | ff_lab |
         ff_profile | ff_16bit},
    {11, "Sun RasterFile Format", "", "*.ras", stub_rw | ff_save_options | ff_rgb},
    {12, "ColoRIX", "", "*.scx,sct,sci", ff_read},
    {13, "Silicon Graphics Image", "", "*.sgi,rle,rgb,bw", ff_write | ff_rgb},
    {14, "TrueVision Targa", "", "*.tga,vda,icb,vst", stub_rw | ff_save_options | ff_rgb | ff_alpha},
    {15, "Tagged Interchange Format", "", "*.tif,tiff",
     stub_rw | ff_save_options | ff_rgb | ff_grayscale | ff_cmyk | ff_lab | ff_profile | ff_16bit | ff_hdr},
    {16, "Wireless Bitmap", "WAP Bitmap", "*.wbm,wbmp,wap",
     stub_rw | ff_web | ff_indexed | ff_1bit | ff_web_options},
    {17, "Portable Bitmap", "", "*.pbm,pbm.gz", ff_read},
    {17, "Portable Pixmap", "", "*.ppm,ppm.gz", stub_rw | ff_rgb},
    {17, "X Bitmap", "", "*.xbm,xbm.gz", ff_read},
    {17, "X Pixmap", "", "*.xpm,xpm.gz", stub_rw | ff_indexed | ff_rgb},
    {17, "Portable Graymap", "", "*.pgm,pgm.gz", stub_rw | ff_save_options | ff_grayscale},
    {17, "X Window Dump", "", "*.xwd", ff_read},
    {17, "SDL Cursor", "", "*.sdl", ff_write | ff_rgb | ff_alpha},
    {17, "X Cursor", "", "*.xcr,xcur", stub_rw | ff_rgb},
    {17, "PostScript", "", "*.ps", ff_write | ff_rgb | ff_grayscale | ff_cmyk},
    {18, "Gavro32 Animated Brush", "", "*.gba", ff_write | ff_save_options | ff_rgb},
    {19, "Radiance HDR", "", "*.hdr", ff_read | ff_no_thumbnails},
    {19, "Portable Floatmap", "", "*.pfm,pfm.gz", ff_read | ff_no_thumbnails},
    {19, "Kodak Cineon", "", "*.cin", ff_read},
    {19, "ILM OpenEXR", "", "*.exr", stub_rw | ff_save_options | ff_no_thumbnails | ff_hdr},
    {19, "Digital Camera RAW (dcraw)", "",
     "*.raw,dng,crw,mrw,arw,nef,bay,bmq,cr2,cs1,dc2,dcr,erf,fff,k25,kdc,mdc,mos,orf,pef,pxn,raf,rdc,sr2,srf,sti,x3f,"
     "3fr,mef,nrw",
     ff_read},
};

struct tstubeffects {
  int32_t plugin;
  const char* category;
  // The place in the list gives the item number, counted from 1.
  std::vector<const char*> names;
};

// Plug-ins 20 to 30 have no rows in stub_formats, so their effects are numbered from 1. Super
// Nova, for instance, is item 10 of plug-in 26.
inline const std::vector<tstubeffects> stub_effects = {
    {20, "Animation",
     {"Panning", "Component cycle", "Transition", "Lattice", "Animation motion blur", "Reconstruct background",
      "Animated water drops", "Stream"}},
    {21, "Blur",
     {"Blur", "Cross blur", "Diagonal blur", "Fire blur", "Gaussian blur", "Motion blur", "Radial blur", "Zoom blur",
      "Smart blur", "Area blur", "Depth of field"}},
    {22, "Artistic",
     {"Broken painting", "Chalk", "Halftone pixelate", "Sponge", "Paintbrush", "Graphic pen", "Toxic rain",
      "Water painting", "Shingle"}},
    {23, "Deformation",
     {"Lens", "Pattern displace", "Rotozoomer", "Twirl", "Water ripples", "Wave distort", "Wind", "Zig Zag", "Glass",
      "Blinds", "Radial pixelate"}},
    {24, "Lighting effects", {"Lens flare"}},
    {25, "Other",
     {"Add noise", "Custom filter 3x3", "Custom filter 5x5", "Diffusion", "Remove noise", "Soften", "Sharpen",
      "Enhance edges", "Edge strokes", "Detect edges", "Trace contours", "Unsharp mask"}},
    {26, "Render",
     {"Chessboard", "Clouds", "Disco fractal", "Julia fractal", "Mandelbrot fractal", "Mosaic tiles", "Tiles",
      "Feedback", "Glated tiles", "Super Nova", "Sine plasma"}},
    {27, "Special",
     {"Stroke alpha channel", "Bump mapping", "Emboss", "Emboss monochrome", "Chrome texture", "Water paper",
      "Blizzard", "Maximum filter", "Minimum filter", "Median filter", "Chromatic aberration"}},
    {28, "Texturize", {"Add pattern", "Pointilize"}},
    {29, "Video",
     {"Black & White", "Gradient colorize", "DeInterlace", "Interlace", "Desaturate", "Negative", "Old movie",
      "Pixelate", "Gradient pixelate", "Posterize", "Expand histogram", "Remove color", "Alpha diffusion",
      "Normalize"}},
    {30, "Weather", {"Snow", "Rain", "Volumetric fog", "Animated snow"}},
};

// The category of an effect that is filed under another one than its plug-in's.
inline const char* stub_category(const tstubeffects& e, const char* name) {
  // Building a std::string makes this compare the text; comparing two const char* would compare
  // addresses. The names must match stub_effects to the letter, or the effect falls back to its
  // plug-in's category.
  if (std::string(name) == "Super Nova") return "Lighting effects";
  if (std::string(name) == "Animated snow") return "Animation";
  return e.category;
}

// Descriptors are indexed from 0, so a plug-in can have at most 16 items; the longest list here,
// Video, has 14.
inline std::array<std::array<tpluginitem, 16>, builtin_plugin_count> stub_items;
// One longer than stub_items, because cells are indexed by the item number itself, which starts at
// 1; cell 0 stays unused.
inline std::array<std::array<tpluginapi*, 17>, builtin_plugin_count> stub_cells;
inline std::vector<std::string> stub_calls;  // "<plugin> <item> <code>" of every main call

// The web options each of JPEG (0), PNG (1) and WBMP (16) builds.
inline void stub_web_options(int32_t plugin, tpluginapi* api) {
  // The numbers are the starting value, the minimum and the maximum.
  if (plugin == 0) insert_slider(api, "Quality", 75, 1, 100);
  if (plugin == 1) {
    insert_checkbox(api, "Interlaced", 0);
    insert_slider(api, "Compression", 6, 0, 9);
  }
  // A single radio item with value 1 in group 1, chosen from the start.
  if (plugin == 16) insert_radio(api, "Threshold", 1, 1, 1);
}

// The host passes only a code and an item, so the plug-in's number has to be part of the
// function's type; each P gives a separate procedure with its own address.
template <int32_t P>
void stub_main(int32_t code, int32_t item) {
  tpluginapi* api = stub_cells[P][item];
  // Logged before sdkinit is asked, so a call that is turned away still shows up in stub_calls.
  stub_calls.push_back(std::to_string(P) + " " + std::to_string(item) + " " + std::to_string(code));
  if (!sdkinit(api)) return;
  // Other codes do nothing beyond the log entry. GIF has ff_web but not ff_web_options, and
  // stub_web_options adds no item for it.
  if (code == pcmd_web_options) stub_web_options(P, api);
}

// Sets done to -1 on the first poll, as stub_main has no work left running when it returns.
template <int32_t P>
void stub_poll(int32_t* done, int32_t) {
  *done = -1;
}

// The descriptors handed back live in static storage, so they stay valid after the return, until
// the same plug-in registers again and overwrites them.
template <int32_t P>
void stub_register(int32_t* count, tpluginitem** items) {
  int32_t n = 0;
  // For an effect, the extensions argument carries the category.
  auto next = [&](int32_t kind, const char* name, const char* extensions, uint32_t flags, const char* short_name) {
    tpluginitem& d = stub_items[P][size_t(n)];
    // Clears whatever an earlier registration left in the slot.
    d = tpluginitem{};
    d.kind = kind;
    d.name = name;
    d.extensions = extensions;
    d.flags = flags;
    // The increment has to stand between the two uses of n: the slot above takes the old value and
    // the cell below the new one. The first item thus uses stub_items[P][0], is numbered 1 and
    // gets stub_cells[P][1], the cell stub_main will look in for item 1.
    d.item = ++n;
    d.main = stub_main<P>;
    d.poll = stub_poll<P>;
    d.cell = &stub_cells[P][size_t(n)];
    d.short_name = short_name;
  };
  // Formats are numbered before effects, so effects in a plug-in with both would continue the
  // count.
  for (const tstubformat& f : stub_formats)
    if (f.plugin == P) next(pk_format, f.name, f.extensions, f.flags, f.short_name);
  for (const tstubeffects& e : stub_effects)
    if (e.plugin == P)
      for (const char* name : e.names) next(pk_effect, name, stub_category(e, name), 0x1, "");
  *count = n;
  *items = stub_items[P].data();
}

template <int32_t... P>
void install_stubs(std::integer_sequence<int32_t, P...>) {
  // The pack expands in order, so procs[i] is stub_register<i>.
  const tplugin_registerproc procs[] = {stub_register<P>...};
  // The index binds tighter than .*, so this picks the i-th member pointer first and then assigns
  // the member of builtin_plugins it points to.
  for (size_t i = 0; i < sizeof procs / sizeof procs[0]; ++i) builtin_plugins.*builtin_plugin_order[i] = procs[i];
}

// Every built-in registration procedure replaced by its stand-in.
inline void install_builtin_stubs() {
  // Only the log is emptied here; descriptors are rewritten when the registration procedures run.
  stub_calls.clear();
  // The sequence 0 to builtin_plugin_count - 1 is passed as an object so that install_stubs can
  // deduce its numbers.
  install_stubs(std::make_integer_sequence<int32_t, builtin_plugin_count>{});
}
