// Reading the interface's binary resource files (the interface font, BMP pictures): a regular file
// opened read-only, its length as the file system reports it, and reads that either deliver every
// byte asked for or fail. Readers check each size from the file against that length before they
// allocate anything. GUI thread only.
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
