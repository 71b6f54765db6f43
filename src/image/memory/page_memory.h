// Where the tiled memory's pages get their 262144 bytes: slabs of eight pages, each slab one
// aligned run of 2 MB for which the system is asked to use a huge page. A row of a layer touches
// eight pages and a render walks three buffers at once, so with the system's 4 KB pages nearly
// every second row of each page costs a walk of the page tables (dearer still under a hypervisor);
// one huge page covers eight pages' worth of rows. Internal to the tiled memory unit; any thread.
#pragma once
#include <cstdint>

// A page's memory (contents not cleared). Never nil: when no slab can be mapped the page comes
// from the heap, as before, and a heap that cannot give it ends the program (mem_alloc).
uint8_t* page_memory_take();
// Gives a page's memory back (nil allowed) and sets memory to nil. A slab whose eight pages are all
// back goes back to the system.
void page_memory_give(uint8_t*& memory);
// The slabs mapped now (for the tests).
int64_t page_memory_slabs();
