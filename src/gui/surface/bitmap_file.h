// Reading the interface's binary resource files (the interface font, BMP pictures): a regular file
// opened read-only, its length as the file system reports it, and reads that either deliver every
// byte asked for or fail; or the whole file mapped read-only, so that only the pages a reader
// touches are ever brought in. Readers check each size from the file against that length before
// they allocate or use anything. GUI thread only.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>

struct tresourcefile {
  int fd = -1;
  int64_t size = 0;  // bytes in the file when it was opened
};

// Opens a regular file for reading (pipes, devices and folders are refused without blocking).
bool resource_open(std::string_view file_name, tresourcefile& file);
// Reads exactly count bytes at the current position; false on an error or when the file ends first.
bool resource_read(tresourcefile& file, void* destination, size_t count);
void resource_close(tresourcefile& file);

// A whole resource file mapped read-only and private; data is nil (size 0) when nothing is mapped.
// The pages come from the file system's cache as they are first read, without a copy. The file must
// not be cut short in place while mapped (a replaced file, as an installation leaves it, is safe).
struct tresourcemap {
  const uint8_t* data = nullptr;
  int64_t size = 0;
};

// Maps a regular, non-empty file (the same refusals as resource_open); false leaves map empty.
bool resource_map(std::string_view file_name, tresourcemap& map);
// Unmaps (nothing for an empty map); map is empty afterwards.
void resource_unmap(tresourcemap& map);
