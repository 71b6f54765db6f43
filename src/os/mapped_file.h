// Private mappings of files that are read in place (the file's pages, not a copy of them), made
// safe against the file being cut short by another program while it is mapped: a read of a page
// past the new end would otherwise stop the program with a bus error. Such a page reads as zeros
// instead, and unmap_file reports that the file changed under the reader.
#pragma once
#include <cstdint>

struct tmappedfile {
  uint8_t* data = nullptr;  // size bytes, readable and writable (writes stay in this process)
  int64_t size = 0;
  int32_t slot = -1;
};

// Maps size bytes of the open file. False when it cannot be mapped (too many mappings at once, no
// address space, a file that cannot be mapped): the caller reads the file instead.
bool map_file_private(int fd, int64_t size, tmappedfile& m);

// Unmaps. False when the file was cut short while it was mapped, so that some bytes read were
// zeros rather than the file's.
bool unmap_file(tmappedfile& m);
