// The Effects menu's grouping of the registered effects, shared with the tests. GUI thread only.
#pragma once
#include <cstdint>
#include <vector>

#include "os/shortstr.h"

struct timagerecord;
struct tplugineffect;

struct teffectcategory {
  struct tentry {
    int32_t number;  // the effect's number in the plug-in host's table
    const tplugineffect* effect;
  };
  string31 name;  // as the first effect of the category (in registration order) writes it
  std::vector<tentry> effects;
};

// The categories of the plug-in host's registered effects: effects whose categories differ only in letter case
// share one; effects and categories sorted by name in byte order.
std::vector<teffectcategory> effect_categories();
// The bits an effect's flags word must hold to work on the image: its colour model (Lab 256, CMYK
// 128, grey 64, HDR 4096), 512 for 16 bits per channel and 8192 while the mask is the edit target.
int32_t effect_requirements(const timagerecord& r);
