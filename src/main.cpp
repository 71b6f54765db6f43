// Entry point of the editor: hands over to the start-up sequence.
#include "app/startup.h"

int main(int argc, char** argv) { return gavro_main(argc, argv); }
