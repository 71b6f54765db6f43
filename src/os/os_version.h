// The operating-system description of the System information window ('s
// windows_version_text), on Linux: the distribution's name from os-release, then ", " and the
// kernel ("Linux 6.1.0-18-amd64 x86_64"), e.g. "Debian GNU/Linux 12 (bookworm), Linux 6.1.0
// x86_64". "Unknown platform" when nothing can be read.
#pragma once
#include <string>
#include <string_view>

#include "os/shortstr.h"

string255 windows_version_text();
// The same built from the text of an os-release file and uname's fields (for tests).
string255 version_text_from(const std::string& os_release, std::string_view sysname, std::string_view release,
                            std::string_view machine);
