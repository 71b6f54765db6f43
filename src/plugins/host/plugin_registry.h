// The registry of plug-ins: at start-up register_plugins asks each of the 31 built-in plug-ins for
// its item descriptors and files every item into the table of its kind (plugin_tables.h); then
// build_web_formats derives the web output types. GUI thread only.
#pragma once
#include <cstdint>
#include <string_view>

#include "plugins/sdk/plugin_records.h"

// The registration procedures of the built-in plug-ins, in registration order; a nil one is a
// plug-in not built yet and files nothing. The program's entry (hand_over_to_startup) fills those of
// the format plug-ins that are built (gv: the native format); effects_setup fills the blur plug-in's;
// the others wait for their plug-ins.
struct tbuiltinplugins {
  tplugin_registerproc jpeg, png, gif, bmp, miscie, pat, pcd, pcx, psd, gtx, gv, ras, scx, sgi, tga, tiff, wbmp, xx,
      anibrush, hdr;
  tplugin_registerproc anim, blur, art, deform, lght, other, render, special, texture, video, weather;
};
constexpr int32_t builtin_plugin_count = 31;
extern tbuiltinplugins builtin_plugins;
// The fields of builtin_plugins in registration order.
extern tplugin_registerproc tbuiltinplugins::*const builtin_plugin_order[builtin_plugin_count];

// Empties the format, effect, blend-mode and external-library tables and the supported
// extensions, announces "Plugins..." on the splash, files the items of every built-in plug-in, sorts
// the formats and the brush effects added by name, and lists the external blend modes under
// "External" at the end of the Layers window's blend-mode list.
void register_plugins();
// Files the items of one plug-in. A full table drops further items of its kind; unknown kinds are
// skipped.
void add_static(tplugin_registerproc registration);
// Appends a readable format's extension list without its leading '*' (".jpg,jpe,jpeg") to the
// supported extensions as ".jpg;.jpe;.jpeg;".
void add_supported_extensions(std::string_view extensions);

// Rebuilds web_formats from the formats with ff_web and a short name, in table order; formats
// with ff_web_options are asked for their web options items, which the entries keep.
void build_web_formats();
// Frees every web output type with the options items it keeps and empties the list.
void free_web_formats();
void add_web_format(std::string_view name, int32_t format, int32_t bits, int32_t transparency, int32_t quality);
