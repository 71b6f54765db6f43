// Starting other programs with an argument vector, never through a shell: the desktop shell's
// "xdg-open" (os/shell.h) and the native file dialogs (os/native_dialogs.h). The started program
// gets /dev/null as its input and none of the program's other open files.
#pragma once
#include <string>
#include <string_view>
#include <vector>

// The absolute path of an executable found in the absolute folders of $PATH (relative entries,
// which would depend on the working folder, are skipped; without $PATH /usr/local/bin, /usr/bin
// and /bin are searched). A name holding "/" is not searched. Empty when not found.
std::string find_program(std::string_view name);

// Starts argv[0] (an absolute path) with argv, detached: a double fork leaves the program a child
// of the system's reaper, so nobody waits for it and no zombie stays behind. Returns 0 once the
// program has been executed, else the errno of what failed (ENOENT when argv[0] cannot be run).
int spawn_detached(const std::vector<std::string>& argv);

// Runs argv[0] with argv and waits for it to end. Its standard output is collected into output
// (when given; at most max_output bytes are kept) and its exit status goes to exit_status (-1
// when it did not end normally). Returns 0 when the program ran, else the errno.
int run_program(const std::vector<std::string>& argv, std::string* output, int* exit_status,
                size_t max_output = 1 << 20);
