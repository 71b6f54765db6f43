// The fixed single-colour transforms, made ahead by a worker or on first use (see
// fixed_transforms.h).
#include "color/fixed_transforms.h"

#include <atomic>
#include <mutex>

#include "app/config/active_colors.h"
#include "color/color_engine.h"
#include "color/color_formats.h"
#include "color/lcms_binding.h"
#include "os/background_job.h"

namespace {

// One transform: tried says that the making is over (made holds nil when the engine refused).
struct tfixedslot {
  std::atomic<void*> made{nullptr};
  std::atomic<bool> tried{false};
};

// By kind - 1.
tfixedslot fixed_slots[5];
// Held while a transform is made: the engine's two profiles are read by one making at a time.
std::mutex fixed_making;
tbackgroundjob fixed_worker, fixed_rest_worker;

// The double Lab transform (the quickest) and the one the start-up's active colours need; the rest
// after the first frame.
constexpr int32_t fixed_startup_kinds[] = {transform_labdouble_to_rgbdouble, transform_rgb8_to_lab8};
constexpr int32_t fixed_rest_kinds[] = {transform_lab8_to_rgb8, transform_rgb16_to_lab16, transform_lab16_to_rgb16};

void* fixed_make(int32_t kind) {
  if (!lab_profile || !srgb_profile) return nullptr;
  // Single colours from several units and threads: the engine keeps no one-pixel cache in them.
  const cmsUInt32Number flags = cmsFLAGS_HIGHRESPRECALC | cmsFLAGS_NOCACHE;
  const auto make = [&](void* in, uint32_t in_format, void* out, uint32_t out_format, cmsUInt32Number with) {
    return lcms_functions.cmsCreateTransform(in, in_format, out, out_format, INTENT_RELATIVE_COLORIMETRIC, with);
  };
  switch (kind) {
    case transform_rgb8_to_lab8: return make(srgb_profile, plain_rgb_format(1), lab_profile, plain_lab_format(1), flags);
    case transform_lab8_to_rgb8: return make(lab_profile, plain_lab_format(1), srgb_profile, plain_rgb_format(1), flags);
    case transform_rgb16_to_lab16: return make(srgb_profile, plain_rgb_format(2), lab_profile, plain_lab_format(2), flags);
    case transform_lab16_to_rgb16: return make(lab_profile, plain_lab_format(2), srgb_profile, plain_rgb_format(2), flags);
    case transform_labdouble_to_rgbdouble: return make(lab_profile, lab_double_format(), srgb_profile, rgb_double_format(), 0);
    default: return nullptr;
  }
}

tfixedslot* fixed_slot(int32_t kind) {
  return kind >= 1 && kind <= 5 ? &fixed_slots[kind - 1] : nullptr;
}

}  // namespace

void* fixed_transform(int32_t kind) {
  tfixedslot* slot = fixed_slot(kind);
  if (!slot) return nullptr;
  if (slot->tried.load(std::memory_order_acquire)) return slot->made.load(std::memory_order_acquire);
  const std::lock_guard<std::mutex> making(fixed_making);
  if (!slot->tried.load(std::memory_order_acquire)) {
    slot->made.store(fixed_make(kind), std::memory_order_release);
    slot->tried.store(true, std::memory_order_release);
  }
  return slot->made.load(std::memory_order_acquire);
}

void start_fixed_transforms() {
  // Without a thread each transform is made when first asked for.
  background_start(fixed_worker, [] {
    for (int32_t kind : fixed_startup_kinds) fixed_transform(kind);
  });
}

void make_remaining_fixed_transforms() {
  background_start(fixed_rest_worker, [] {
    for (int32_t kind : fixed_rest_kinds) fixed_transform(kind);
  });
}

void free_fixed_transforms() {
  background_wait(fixed_worker);
  background_wait(fixed_rest_worker);
  for (tfixedslot& slot : fixed_slots) {
    if (void* t = slot.made.exchange(nullptr)) lcms_functions.cmsDeleteTransform(t);
    slot.tried.store(false);
  }
}

int32_t fixed_transforms_made() {
  int32_t n = 0;
  for (const tfixedslot& slot : fixed_slots) n += slot.made.load() != nullptr;
  return n;
}
