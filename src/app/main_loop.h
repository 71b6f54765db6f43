// The program's main loop: keeps the shared state current, runs the idle tasks, waits for input and
// hands it to the window, tool or command it belongs to, with the global shortcuts.
#pragma once

// Runs until the user's exit request has been accepted and the shutdown has run; returns then, and
// the caller ends the program with exit code 0.
void main_loop();
