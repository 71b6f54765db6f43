// The text toolkit of the operating-system layer in one include: numbers, strings,
// paths, UTF-8 and byte order.
#pragma once
#include "os/text_byteorder.h"
#include "os/text_numbers.h"
#include "os/text_paths.h"
#include "os/text_strings.h"
#include "os/utf8.h"
