// Raising a fatal run-time error: record code and address, end the program through std::exit so
// that the exit procedure (std::atexit) reports it.
#include "os/run_error.h"

#include <cstdlib>

std::atomic<int32_t> runtime_exit_code{0};
std::atomic<uintptr_t> runtime_error_address{0};

void run_error_at(int32_t code, uintptr_t address) {
  runtime_exit_code.store(code);
  runtime_error_address.store(address ? address : 1);
  std::exit(code & 0xFF);
}

void run_error(int32_t code) {
  run_error_at(code, reinterpret_cast<uintptr_t>(__builtin_return_address(0)));
}
