// The fast block move and fill routines and the four hooks through which the pixel
// code reaches them. os_init stores the routines in the hooks; the hooks also start
// out holding them, so code that runs before os_init (or in a test that never calls it) is safe.
#pragma once
#include <cstdint>

// Copies count bytes from source to destination; nothing for a count of 0 or less. Overlapping
// areas need not be supported; this implementation copies them as memmove does.
void fast_move(const void* source, void* destination, int64_t count);
// Sets count bytes to value; nothing for a count of 0 or less.
void fast_fill(void* destination, int64_t count, uint8_t value);
// Sets count / 2 16-bit words to value (an odd last byte is left alone). Count is in bytes.
void fill16(void* destination, int64_t count, uint16_t value);
// Sets count / 4 32-bit words to value (up to three last bytes are left alone). Count is in bytes.
void fill32(void* destination, int64_t count, uint32_t value);

using tmoveproc = void (*)(const void* source, void* destination, int64_t count);
using tfillproc = void (*)(void* destination, int64_t count, uint8_t value);
using tfill16proc = void (*)(void* destination, int64_t count, uint16_t value);
using tfill32proc = void (*)(void* destination, int64_t count, uint32_t value);

// The routines the pixel code calls. Filled by os_init (install_fast_move_hooks, below); the
// configuration's settings defaults store fast_move in move_hook again.
extern tmoveproc move_hook;
extern tfillproc fill_hook;
extern tfill16proc fill16_hook;
extern tfill32proc fill32_hook;

// Stores the four routines in the hooks (step 2 of os_init).
void install_fast_move_hooks();
