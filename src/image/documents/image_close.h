// Closing and freeing images: the close procedure of image windows (asking whether to save a
// changed image, refusing while an effect runs on it, waiting while an effect or format options
// dialog is open), Close all and the closing at program exit, and freeing everything an image
// owns. An image whose save was asked for closes only once the save cleared its modified flag: a
// failed or cancelled save keeps the image, its window and its flag. GUI thread only.
#pragma once
#include <cstdint>

#include "image/records/images.h"

// -1 while every image is being closed: from the exit request until the program ends, and around
// each image of a Close all pass. While it is set closeimage does not ask whether to save. A
// Cancel (or a save that did not succeed) during close_all_images clears it, which tells the exit
// to stay in the main loop.
extern int32_t closing_all_images;

// An image whose closing waits for the open effect dialog; waiting_for_save: the user chose to
// save it, so it closes only when it is no longer modified by then.
struct tdeferredclose {
  int32_t image;
  int32_t window;            // the image's window when it was deferred (a reused slot is not closed)
  int32_t waiting_for_save;  // -1 / 0
};
// Entries 0..deferred_close_count - 1, oldest first; each image at most once.
extern tdeferredclose deferred_closes[image_slot_count];
extern int32_t deferred_close_count;

// The question asked before a changed image is closed; %s is the image's name set off by the
// interface font's codes 7 and 6.
constexpr const char* save_question_text = "Image \"%s\" was not saved since last change was made, save now?";
constexpr const char* effect_active_text = "There is an effect active on this image, do you want to stop it ?";

// The close procedure of every image window: acts on the image of close_button_window (the window
// whose close procedure runs). While an effect runs on the image it only offers to stop it. A
// changed image is asked about (unless closing_all_images): Yes saves, No closes without saving,
// Cancel keeps it. While an effect dialog is open the close waits for it (closeimage_deferred).
void closeimage();
// The close procedure put in place of the open effect dialog's own while images wait for it:
// runs the dialog's own close procedure, then closes and frees every waiting image, except those
// whose save was asked for and that are still modified.
void closeimage_deferred();
// Closes every image in slot order. At program exit (closing_all_images set on entry) on every
// workspace; for the Close all command only those on the current workspace (or on all). Each
// changed image is asked about with Yes, No, No to all, Cancel; Cancel, or a save that did not
// succeed, clears closing_all_images and ends the pass. Images that closeimage refuses or defers
// stay open and the pass goes on.
void close_all_images();

// Frees everything the image owns (composites, layers, selection and kept selection, guides,
// web buffers, maps, slices, HTML text, paths, profiles and transforms, notes, EXIF, the undo
// history), marks its slot free and sets layers_changed. The image's window is not touched.
void free_image(int32_t image);
