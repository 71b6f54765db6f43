// Saving images through the format plug-ins: Save, Save As and Save version, the save question when
// an image is closed and the batch conversion. Only formats that can hold the image's colour model
// and depth are offered, versioned names are proposed, features the format would lose are warned
// about, an existing file is replaced only after a question, and the write never destroys the old
// file (safe_write.h). Save for web writes the image's HTML page and its web slices. The start-up
// installs image_save_nrm as the save-image procedure. GUI thread only.
#pragma once
#include <cstdint>

#include "os/shortstr.h"

// ask: always show the Save As dialog. silent: the caller has put folder and name into the file
// selector's variables; no overwrite question. versioned: propose the next versioned name.
// Callers: Save, Ctrl+S and the close question (image, false, false, false); Save As (image, true,
// false, false); Save version (image, true, false, true); the batch conversion (image, false, true,
// false) with batch_saving set. A failed or cancelled save leaves the image and its modified flag
// as they were.
void image_save_nrm(int32_t image, bool ask, bool silent, bool versioned);

// ---- Save for web ----

// File > "Save for web..." (preview false) opens the dialog; the web tools' browser preview
// (preview true) writes into the temporary folder and opens the page with the desktop shell.
void image_save_forweb(int32_t image, bool preview);
// The dialog's "Save" button (and the preview's write): the HTML page and every slice.
void apply_save_forweb();
// The "..." button: the folder chooser on the target folder.
void save_forweb_browse();
// Closes the dialog (also "Cancel" and its close box).
void save_forweb_close();

// The dialog's variables.
extern int32_t web_save_image;
extern string255 web_save_folder;
extern string255 web_save_html_name;  // "index.html" at start
extern int32_t web_save_html;         // -1 / 0
extern int32_t web_save_slices;       // -1 / 0
extern int32_t web_save_window;
