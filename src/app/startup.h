// The program's entry: runs the start-up sequence, the main loop and the shutdown.
#pragma once

int gavro_main(int argc, char** argv);
