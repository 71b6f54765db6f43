// The desktop wallpaper: File > "Set as Wallpaper" writes the current image as an uncompressed
// 24-bit BMP into the user folder and hands it to the desktop; File > "Current Wallpaper" opens the
// desktop's wallpaper file as a new image. GUI thread only.
#pragma once
#include <cstdint>
#include <string>

// "<user folder>/Gavro Atelier_Wallpaper.bmp".
std::string wallpaper_file_name();
// The BMP file of an image (rows bottom-up, blue, green, red, each row filled to a multiple of 4;
// transparency dropped). False for an image not in use or a row that cannot be read.
bool wallpaper_bmp(int32_t image, std::string& bytes);
// Writes the file (beside it first, so a failure keeps the old one) and makes it the wallpaper.
void export_wallpaper();
void import_wallpaper();
// "Set as Wallpaper" can run: an image is open and the desktop's setting tool is found.
bool wallpaper_export_available();
