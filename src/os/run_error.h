// The run-time's error state and the way the operating-system layer raises a fatal
// run-time error, such as 203 when the heap is exhausted. The exit procedure of the
// start-up (`shutdowngavro`, installed with std::atexit) reads the state and shows the text for the
// code.
#pragma once
#include <atomic>
#include <cstdint>

// Exit code of the pending run-time error (0 when none).
extern std::atomic<int32_t> runtime_exit_code;
// Address at which the error was raised; 0 when no run-time error is pending.
extern std::atomic<uintptr_t> runtime_error_address;

// The run-time error codes the operating-system layer raises itself.
constexpr int32_t run_error_out_of_memory = 203;  // "Not enough main memory for this program."

// Records the code and the caller's address as the pending run-time error, then ends the program
// with std::exit(code), which runs the exit procedure. Never returns.
[[noreturn]] void run_error(int32_t code);
// The same with an address given by the caller.
[[noreturn]] void run_error_at(int32_t code, uintptr_t address);
