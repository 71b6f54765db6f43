// The exit procedure: turns a pending fatal run-time error into its text in the error box, and the
// handlers that make fatal signals and failed allocations such errors. A signal handler records
// the code and the faulting instruction and runs the exit procedure itself, on a stack of its own
// so that a stack overflow can still be reported, then ends the process with the code.
#include <dlfcn.h>
#include <pthread.h>
#include <signal.h>
#include <ucontext.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <new>

#include "app/config/console_log.h"
#include "app/run/shutdown.h"
#include "gui/surface/screen.h"
#include "image/memory/vbuffer.h"
#include "os/message_box.h"
#include "os/run_error.h"
#include "os/tempfolder.h"
#include "os/text_numbers.h"
#include "os/translation.h"

namespace {

struct terrortext {
  int32_t code;
  const char* text;
};

const terrortext error_texts[] = {
    {77, "Error allocating or locking memory."},
    {78, "Error loading interface font."},
    {79, "Window object buffer is too small."},
    {80, "Failed to create or lock hardware surface."},
    {200, "Division by zero."},
    {202, "Please tell author to increase Stack size... :)"},
    {203, "Not enough main memory for this program."},
    {204, "Error while operating memory."},
    {216, "Segmentation fault."},
};
constexpr const char* other_error_text = "Exception with exit code %s at 0x%sh";

constexpr int32_t code_division_by_zero = 200;
constexpr int32_t code_stack_overflow = 202;
constexpr int32_t code_access_violation = 216;

std::string hex32(uint32_t value) { return int_to_hex(&value, 4).str(); }

// The lowest address of the main thread's stack and how far below it a fault still counts as the
// stack running over; 0 when unknown.
uintptr_t main_stack_low = 0;
constexpr uintptr_t stack_overflow_margin = 64 * 1024;

// The alternate stack the handlers run on (the error box needs room).
constexpr size_t handler_stack_size = 256 * 1024;
alignas(16) unsigned char handler_stack[handler_stack_size];

void note_main_stack() {
  pthread_attr_t attr;
  if (pthread_getattr_np(pthread_self(), &attr) != 0) return;
  void* low = nullptr;
  size_t size = 0;
  if (pthread_attr_getstack(&attr, &low, &size) == 0) main_stack_low = reinterpret_cast<uintptr_t>(low);
  pthread_attr_destroy(&attr);
}

bool stack_overflow_at(uintptr_t fault) {
  if (!main_stack_low) return false;
  return fault + stack_overflow_margin >= main_stack_low && fault < main_stack_low + stack_overflow_margin;
}

uintptr_t instruction_address(const siginfo_t* info, const void* context) {
#if defined(__x86_64__)
  if (context) {
    const auto* uc = static_cast<const ucontext_t*>(context);
    return static_cast<uintptr_t>(uc->uc_mcontext.gregs[REG_RIP]);
  }
#endif
  return reinterpret_cast<uintptr_t>(info ? info->si_addr : nullptr);
}

int32_t signal_exit_code(int signal, const siginfo_t* info) {
  switch (signal) {
    case SIGSEGV:
      return info && stack_overflow_at(reinterpret_cast<uintptr_t>(info->si_addr)) ? code_stack_overflow
                                                                                   : code_access_violation;
    case SIGBUS: return code_access_violation;
    case SIGFPE: return code_division_by_zero;
    default: return 128 + signal;
  }
}

void fatal_signal(int signal, siginfo_t* info, void* context) {
  const int32_t code = signal_exit_code(signal, info);
  const uintptr_t address = instruction_address(info, context);
  // The swap file first, with the two calls that are safe here, so that it goes even when the
  // error box below cannot be shown; its folder goes when nothing else is left in it.
  vbuffer_remove_swap_now();
  remove_empty_temp_folder_now();
  runtime_exit_code.store(code);
  runtime_error_address.store(address ? address : 1);
  shutdowngavro();
  _exit(code & 0xFF);
}

void out_of_memory_handler() { run_error(run_error_out_of_memory); }

const int fatal_signals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

}  // namespace

std::string error_address_hex(uintptr_t address) {
  const uint64_t a = address;
  if (a >> 32) return hex32(static_cast<uint32_t>(a >> 32)) + hex32(static_cast<uint32_t>(a));
  return hex32(static_cast<uint32_t>(a));
}

std::string runtime_error_text(int32_t code, uintptr_t address) {
  for (const terrortext& e : error_texts)
    if (e.code == code) return std::string(tr(e.text));
  std::string text(tr(other_error_text));
  const size_t first = text.find("%s");
  text.replace(first, 2, std::to_string(code));
  const size_t second = text.find("%s", first);
  text.replace(second, 2, error_address_hex(address));
  return text;
}

std::string backtrace_line(uintptr_t address) {
  std::string line = "0x" + error_address_hex(address) + "h";
  Dl_info info;
  std::memset(&info, 0, sizeof info);
  if (!dladdr(reinterpret_cast<void*>(address), &info) || !info.dli_fname) return line;
  const char* module = std::strrchr(info.dli_fname, '/');
  module = module ? module + 1 : info.dli_fname;
  const uintptr_t base = reinterpret_cast<uintptr_t>(info.dli_fbase);
  line += std::string(" in ") + module + "+0x" + error_address_hex(address - base);
  if (info.dli_sname && info.dli_saddr) {
    const uintptr_t symbol = reinterpret_cast<uintptr_t>(info.dli_saddr);
    line += std::string(" (") + info.dli_sname + "+0x" + error_address_hex(address - symbol) + ")";
  }
  return line;
}

void shutdowngavro() {
  const uintptr_t address = runtime_error_address.load();
  if (address == 0) return;
  const int32_t code = runtime_exit_code.load();
  const std::string text = runtime_error_text(code, address);
  const std::string line = backtrace_line(address);
  runtime_error_address.store(0);
  console_append(text + " " + line);
  error_box(text + "\r\n" + line);
  etolvan_shutdown();
}

void install_exit_procedure() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  std::atexit(shutdowngavro);
  std::set_new_handler(out_of_memory_handler);
  note_main_stack();

  stack_t alternate;
  std::memset(&alternate, 0, sizeof alternate);
  alternate.ss_sp = handler_stack;
  alternate.ss_size = handler_stack_size;
  sigaltstack(&alternate, nullptr);

  struct sigaction action;
  std::memset(&action, 0, sizeof action);
  action.sa_sigaction = fatal_signal;
  action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESETHAND;
  sigemptyset(&action.sa_mask);
  for (int s : fatal_signals) sigaction(s, &action, nullptr);
}
