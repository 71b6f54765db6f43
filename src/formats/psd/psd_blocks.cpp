// The additional-information blocks of a Photoshop layer record: the Unicode name ("luni"), the
// layer effects ("lrFX") turned into live-effect records, and the hue/saturation adjustment
// ("hue2"); then, after all records, the layer groups, and at the end of the read the removal of
// the groups' closing dividers. A block is read only inside its own length: what it lacks is not
// taken, and the next block starts at its stated end.
#include <cstring>
#include <initializer_list>
#include <string>

#include "formats/psd/psd_format.h"
#include "image/memory/vbuffer.h"
#include "image/records/images.h"
#include "liveeffects/liveeffects.h"
#include "os/bytes.h"
#include "plugins/sdk/plugin_sdk.h"

namespace {

constexpr int32_t psd_kind_hue = 7, psd_kind_color_overlay = 10, psd_kind_inner_shadow = 12;
constexpr int32_t psd_kind_outer_glow = 13, psd_kind_inner_glow = 14, psd_kind_drop_shadow = 15, psd_kind_bevel = 16;

// Appends one enabled effect of the kind to layer k with these settings and installs its procedures.
void psd_add_effect(tpsdreader& rd, int32_t k, int32_t kind, std::initializer_list<int32_t> settings) {
  tlayerrecord* l = sdk_layer(rd.api, rd.image, k);
  if (!l) return;
  const int64_t n = l->effect_count;
  const int64_t record = sizeof(teffectrecord);
  if (!sdk_resize(rd.api, l->effects, n * record, (n + 1) * record) || !l->effects) return;
  teffectrecord& fx = l->effects[n];
  std::memset(static_cast<void*>(&fx), 0, sizeof fx);
  fx.kind = kind;
  fx.enabled = -1;
  l->effect_count = int32_t(n + 1);
  fx.settings = static_cast<int32_t*>(sdk_alloc(rd.api, int64_t(settings.size()) * 4));
  if (!fx.settings) return;
  int32_t i = 0;
  for (int32_t v : settings) fx.settings[i++] = v;
  fx.setting_count = i;
  install_liveeffect(rd.image, k, int32_t(n + 1), kind);
}

// A 16.16 field of an effect: its integer part, the first two bytes.
int32_t psd_whole(tbytereader& e) {
  const int32_t v = int16_t(e.be16());
  e.be16();
  return v;
}

void psd_skip(tbytereader& e, size_t n) {
  const uint8_t* p;
  e.take(n, &p);
}

// The colour of a colour overlay: RGB components / 257; no colour for another colour space.
void psd_effect_color(tbytereader& e, int32_t rgb[3]) {
  const uint16_t space = e.be16();
  uint16_t c[4];
  for (uint16_t& v : c) v = e.be16();
  for (int i = 0; i < 3; ++i) rgb[i] = space == 0 ? c[i] / 257 : 0;
}

void psd_effect(tpsdreader& rd, int32_t k, const uint8_t key[4], tbytereader e) {
  auto is = [&](const char* name) { return std::memcmp(key, name, 4) == 0; };
  if (is("dsdw") || is("isdw")) {
    e.be32();
    const int32_t blur = psd_whole(e), intensity = psd_whole(e), angle = psd_whole(e), distance = psd_whole(e);
    psd_skip(e, 10 + 8);
    const uint8_t enabled = e.u8();
    e.u8();
    const uint8_t opacity = e.u8();
    if (e.short_read || !enabled) return;
    psd_add_effect(rd, k, is("dsdw") ? psd_kind_drop_shadow : psd_kind_inner_shadow,
                   {1, 0, 0, 0, blur * 4, psd_percent(opacity), intensity, 0, distance, 360 - angle});
  } else if (is("oglw") || is("iglw")) {
    e.be32();
    const int32_t blur = psd_whole(e), intensity = psd_whole(e);
    psd_skip(e, 10 + 8);
    const uint8_t enabled = e.u8(), opacity = e.u8();
    if (e.short_read || !enabled) return;
    psd_add_effect(rd, k, is("oglw") ? psd_kind_outer_glow : psd_kind_inner_glow,
                   {1, 0, 0, 0, blur * 4, psd_percent(opacity), intensity, 0});
  } else if (is("bevl")) {
    e.be32();
    const int32_t angle = psd_whole(e), strength = psd_whole(e), blur = psd_whole(e);
    psd_skip(e, 8 + 8 + 10 + 10 + 1);
    const uint8_t highlight = e.u8();
    e.u8();
    const uint8_t enabled = e.u8();
    if (e.short_read || !enabled) return;
    psd_add_effect(rd, k, psd_kind_bevel, {strength, 360 - angle, blur, psd_percent(highlight)});
  } else if (is("sofi")) {
    e.be32(), e.be32();
    int32_t rgb[3];
    psd_effect_color(e, rgb);
    const uint8_t opacity = e.u8(), enabled = e.u8();
    if (e.short_read || !enabled) return;
    psd_add_effect(rd, k, psd_kind_color_overlay, {rgb[0], rgb[1], rgb[2], psd_percent(opacity)});
  }
}

// Layer effects: only on 8-bit RGB images, whose layers the styles render.
void psd_layer_effects(tpsdreader& rd, int32_t k, tbytereader b) {
  const timagerecord* r = sdk_image(rd.api, rd.image);
  if (r->color_model != color_model_rgb || r->bytes_per_channel != 1) return;
  b.be16();
  const uint16_t count = b.be16();
  for (uint16_t i = 0; i < count && !b.short_read; ++i) {
    uint8_t head[12];
    if (!b.bytes(head, 12)) return;
    const uint32_t size = get_be32(head + 8);
    if (size > b.remaining()) return;
    psd_effect(rd, k, head + 4, tbytereader(b.data + b.pos, size));
    b.pos += size;
  }
}

void psd_hue_saturation(tpsdreader& rd, int32_t k, tbytereader b) {
  const uint16_t version = b.be16();
  const uint8_t colorize = b.u8();
  b.u8();
  int16_t v[6];
  for (int16_t& x : v) x = int16_t(b.be16());
  if (b.short_read) return;
  tlayerrecord* l = sdk_layer(rd.api, rd.image, k);
  l->kind = layer_kind_adjustment;
  if (version != 2) {
    psd_add_effect(rd, k, psd_kind_hue, {0, 100, 100, 0});
    return;
  }
  const int16_t* hsl = colorize ? v : v + 3;
  psd_add_effect(rd, k, psd_kind_hue, {psd_hue_setting(hsl[0]), hsl[1] + 100, hsl[2] + 100, colorize ? 1 : 0});
}

void psd_unicode_name(tpsdreader& rd, int32_t k, tbytereader b) {
  const uint32_t count = b.be32();
  if (b.short_read || uint64_t(count) * 2 > b.remaining()) return;
  std::vector<uint16_t> units(count);
  for (uint16_t& u : units) u = b.be16();
  const std::string name = psd_utf16_to_utf8(units.data(), units.size(), 255);
  tlayerrecord* l = sdk_layer(rd.api, rd.image, k);
  if (l && !name.empty()) l->name = name;
}

}  // namespace

bool psd_read_layer_blocks(tpsdreader& rd, int32_t k, const uint8_t* data, size_t size) {
  tbytereader f(data, size);
  while (f.remaining() >= 12) {
    uint8_t head[12];
    f.bytes(head, 12);
    if (std::memcmp(head, "8BIM", 4) != 0) break;
    const uint32_t length = get_be32(head + 8);
    if (length > f.remaining()) return psd_fail(rd, psd_record_text);
    const tbytereader block(f.data + f.pos, length);
    if (std::memcmp(head + 4, "luni", 4) == 0) psd_unicode_name(rd, k, block);
    if (std::memcmp(head + 4, "lrFX", 4) == 0) psd_layer_effects(rd, k, block);
    if (std::memcmp(head + 4, "hue2", 4) == 0) psd_hue_saturation(rd, k, block);
    f.pos += length;
  }
  return true;
}

void psd_assign_groups(tpsdreader& rd) {
  timagerecord* r = sdk_image(rd.api, rd.image);
  int32_t number = 0, open = 0, visible = -1;
  for (int32_t k = r->layer_count; k >= 1; --k) {
    tlayerrecord& l = r->layers[k - 1];
    if (l.kind == layer_kind_set) {
      if (l.name == std::string_view(psd_divider_name)) {
        open = 0;
        continue;
      }
      open = ++number;
      visible = l.visible;
      l.set = open;
      l.expanded = -1;
    } else if (open) {
      l.set = open;
      // A member hidden on its own stays hidden in a shown group.
      if (!visible) l.visible = 0;
    }
  }
}

void psd_remove_dividers(tpluginapi*, int32_t image) {
  timagerecord* r = image_record(image);
  if (!r) return;
  for (int32_t k = 1; k <= r->layer_count;) {
    if (!(r->layers[k - 1].name == std::string_view(psd_divider_name))) {
      ++k;
      continue;
    }
    free_layer(image, k);
    tvbufferlock g;
    std::memmove(static_cast<void*>(&r->layers[k - 1]), &r->layers[k], sizeof(tlayerrecord) * size_t(r->layer_count - k));
    --r->layer_count;
    if (r->current_layer > r->layer_count) r->current_layer = r->layer_count;
    k = 1;
  }
}
