// How the program ends: the exit request, the orderly shutdown and the exit procedure that reports
// a fatal run-time error.
#pragma once

// Installs the exit procedure, which runs at every end of the program and shows the text of a
// pending fatal run-time error.
void install_exit_procedure();
