// The area a preview run may change, and its raw copy: before a preview the bytes of the current
// layer's pixels, its mask and the selection mask inside the area are copied as they are stored,
// and afterwards written back the same way, so a preview leaves the image byte for byte as it was
// whatever the edit target, the channel, a locked transparency or the selection. While the area is
// active, the writers a run's record gets are clipped to it: a plug-in that sweeps whole rows (or
// writes to another layer) changes nothing outside what is put back. GUI thread only; preview runs
// are synchronous.
#pragma once
#include <cstdint>

#include "image/memory/vbuffer.h"
#include "plugins/sdk/plugin_records.h"

// One plane's saved part: its rectangle in the plane's own pixels and the copy.
struct tsavedplane {
  tvbufferhandle copy;  // 0 when nothing of the plane lies in the area
  int32_t x1, y1, x2, y2;
  int32_t bytes_per_pixel;
};

struct tpreviewarea {
  int32_t active;  // -1 from the save to the restore
  int32_t image, layer;
  int32_t x1, y1, x2, y2;  // image pixels, inclusive
  tsavedplane pixels, mask, selection;
  tplugin_layerrowwriteproc put_row;  // the row writer the clipped one hands on to
};
extern tpreviewarea preview_area;

// Copies the three planes' bytes inside the rectangle and makes the area active. False (nothing
// kept, the area inactive) when the tiled memory cannot hold the copy.
bool save_preview_area(int32_t image, int32_t layer, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
// Writes the copies back, frees them and makes the area inactive.
void restore_preview_area();

// While the area is active, replaces the record's layer, mask and selection writers by ones clipped
// to it (the record's layer row writer as chosen is the one they hand on to); otherwise nothing.
void install_preview_writers(tpluginapi& api);
