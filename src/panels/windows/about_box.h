// The about box: the splash picture with the version line, shown until a click or a key (which is
// taken, so it does nothing else). The Help menu and the Tools window's logo open it. GUI thread
// only.
#pragma once
#include <string>

// "Linux version <version> (x86_64), <release> build <build>", as System information names them.
std::string about_version_line();
// Shows the box and returns when it is dismissed, with the desktop repainted.
void aboutauthor();
