// What the parts of image_open share: the state of one call (its flags, the cascade of a multiple
// selection, the frame sequence being loaded) and the steps that live in their own files (reading
// one file into a slot, adding a frame, building the window). GUI thread only.
#pragma once
#include <cstdint>
#include <string>

#include "os/shortstr.h"

struct topencall {
  bool interactive = false;
  bool redraw = false;
  int32_t forced_format = 0;  // 1-based into plugin_formats; 0: by extension
  bool multi = false;         // the user marked several files
  // The area the windows of a multiple selection cascade in, and the next window's corner.
  int32_t area_x1 = 0, area_y1 = 0, area_x2 = 0, area_y2 = 0;
  int32_t cascade_x = 0, cascade_y = 0;
  // The file selector's folder and name as the user left them, put back after every file.
  string255 kept_folder, kept_file;
  // A frame sequence: folder, base name and extension of its files, the frame read next and the
  // last, the animation once its first frame is in, and whether the progress window is open.
  bool sequence = false;
  std::string frame_folder, frame_base, frame_extension;
  int32_t frame = 0, last_frame = 0;
  int32_t animation = 0;
  bool progress_open = false;
};

// Reads one file (folder and name as the user chose them) into a fresh slot through its format
// plug-in, following hand-over requests, and checks the result: the slot number (in use when the
// read succeeded, released otherwise), or 0 when no slot was taken.
int32_t read_image_file(topencall& call, const std::string& folder, const std::string& name);

// Moves the first layer of a frame just read into the animation (made at the first frame) and gives
// the frame's slot back. A frame whose pixel layout differs from the animation's is skipped with a
// message.
void add_animation_frame(topencall& call, int32_t frame_image);
// Frees the animation of a cancelled sequence.
void drop_animation(topencall& call);

// Builds and (when asked) shows the window of an image just opened. False when no window could be
// made; the image is then given back.
bool build_image_window(topencall& call, int32_t image);
// Its last part, also that of a restored backup: the first render, the zoom that fits the desktop,
// the placement (cascaded after a multiple selection), the window with the image-window procedures
// and objects, shown when asked. False when no window is free.
bool show_new_image_window(topencall& call, int32_t image);
