// The set-up of the import services (the image browser with its thumbnail cache): run by the
// start-up through startup_hooks.import_defaults.
#pragma once

// The browser's defaults (thumbnails of 128 pixels, sorted by file name, names shown) and the
// hooks of the units below: browse_images_hook and the file selector's file_preview_hook.
void import_defaults();
