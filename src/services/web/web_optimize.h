// The web optimiser: the current image prepared slice by slice as each slice's web format stores
// it (24-bit or palette indices with a built, mapped and dithered palette) into the image's
// optimised view and index buffers, with each slice's palette, transparent index and estimated
// file size (the format's plug-in run into the host's memory stream), then the page HTML rebuilt.
// No undo step; the layers stay untouched. GUI thread only.
#pragma once
#include <cstdint>
#include <string>

void image_optimize();
// The bytes the last run encoded a lossy slice to, while the image and the slice are unchanged
// since (save for web writes them instead of encoding the decoded preview again).
bool web_slice_stream(int32_t image, int32_t slice, std::string& bytes);
