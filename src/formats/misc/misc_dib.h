// The bitmaps of icons and cursors, shared by the icon file reader and the icon-library reader: a
// device-independent bitmap (a header, a palette, the XOR bitmap and the AND mask, rows bottom-up)
// or a PNG picture, decoded into a layer at its top-left corner. Every part is checked against
// the bytes given before it is read.
#pragma once
#include <cstdint>

#include "plugins/sdk/plugin_records.h"

struct tdibsource {
  const uint8_t* data;
  uint64_t size;        // the bytes of the entry or resource that lie in the file
  int32_t width, height;  // of the picture: the entry's, or the header's (height halved)
  int32_t colors;       // palette entries; -1: from planes and bit count
  uint32_t palette_at;  // where the palette starts (the header's size, at most 40)
  bool strict;          // only compression 0 and planes 1 (the library reader's rule)
};

enum tdibresult : int32_t {
  dib_ok = 0,
  dib_definition,  // the header does not lie in the bytes
  dib_planar,      // planes 1 or 3 with a bit count that has no palette size
  dib_colormap,    // the palette does not lie in the bytes
  dib_format,      // a layout the reader does not decode
  dib_maps,        // the XOR bitmap or AND mask does not lie in the bytes
};

// True when the bytes begin with the PNG signature.
bool dib_is_png(const uint8_t* data, uint64_t size);
// The sides a PNG picture's header gives; false when it is not a readable PNG of at most 256 x 256.
bool dib_png_size(const uint8_t* data, uint64_t size, int32_t& width, int32_t& height);
// Decodes the bitmap into the layer (rows 0 .. height - 1, columns 0 .. width - 1, clipped to the
// image); indices past the palette read black. Nothing is written unless the result is dib_ok.
tdibresult dib_decode(tpluginapi* api, int32_t image, int32_t layer, const tdibsource& source);
