// The reader of the packed DIB that other programs put on the system clipboard: the shared DIB
// reader's plan (os/dib_codec.h) with the clipboard import's own messages. The block comes from
// another program and is hostile: every part is checked against the block's size before it is read.
#pragma once
#include <cstdint>
#include <string>

#include "os/dib_codec.h"

// Checks the block and plans its reading. Empty when it can be read; otherwise the message that
// tells why not ("Data in clipboard is too small or too big to import." also for a block that does
// not hold the parts its header names).
// Rows are read with dib_row and placed with dib_destination_row (os/dib_codec.h).
std::string dib_plan(const uint8_t* block, uint64_t size, tdibplan& plan);
