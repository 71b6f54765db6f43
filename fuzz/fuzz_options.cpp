// Linked into every fuzz program: undefined behaviour stops the run at its first report, with the
// stack, so that a report is a finding and libFuzzer keeps the input that caused it. (The fuzz build
// also compiles without recovery from those reports, which holds even against UBSAN_OPTIONS.)
extern "C" const char* __ubsan_default_options() { return "halt_on_error=1:print_stacktrace=1"; }
