// The check a library file passes before the dynamic loader maps it. The loader maps each loadable
// segment of an ELF file straight from the file and touches it at once, so a file cut short (a
// copy broken off, a download that stopped) does not fail to load: the process dies of SIGBUS
// inside dlopen. A file is therefore read first: it must be a 64-bit little-endian x86-64 ELF
// shared object whose program headers and loadable segments all lie inside the file.
#pragma once
#include <string>
#include <string_view>

// True when the file at path may be handed to the dynamic loader; otherwise reason says why
// (without the path).
bool library_file_sound(std::string_view path, std::string& reason);
