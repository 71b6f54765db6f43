// The set-up of the import services (the image browser with its thumbnail cache): run by the
// start-up through startup_hooks.import_defaults.
#pragma once

// The browser's defaults (thumbnails of 128 pixels, sorted by file name, names shown) and the
// hooks of the units below: browse_images_hook, the file selector's file_preview_hook and the
// File menu's search (menu_commands.search_images, its dialog with the extra options, starting in
// the program's folder, only supported formats) and the screen capture
// (menu_commands.import_screencapture).
void import_defaults();
