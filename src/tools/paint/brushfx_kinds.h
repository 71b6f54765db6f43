// What the painting stroke asks of a brush-effect kind: its record, whether it serves the image's
// colour model and depth, whether it paints straight into the target, and the blend mode and
// opacity that the Dodge tool and Color burn kinds give their stroke layer. GUI thread only.
#pragma once
#include <cstdint>

struct tbrushfxrecord;

constexpr int32_t brushfx_dodge_kind = 17;
constexpr int32_t brushfx_burn_kind = 18;
constexpr int32_t brushfx_hot_wax_kind = 26;
// Flag bit 1: the kind changes the pixels in place instead of painting on a stroke layer.
constexpr uint32_t brushfx_direct_flag = 1;

// The record of current_brushfx; nil for 0 or a number beyond the table.
const tbrushfxrecord* current_brushfx_kind();
// The kind's flags hold every bit the layout needs: 16 Lab, 8 CMYK, 32 grey, 64 HDR (none for RGB),
// and 128 more for 16-bit channels.
bool brushfx_supports(const tbrushfxrecord& kind, int32_t model, int32_t bytes_per_channel);
// Kind 17 (Dodge tool): the layer's blend mode Color dodge and its transparency 255 - round(dodge
// amount x 2.55); kind 18 (Color burn): Color burn at the burn amount; other kinds leave it alone.
void brushfx_blendlayer(int32_t image, int32_t layer);
