// A stand-in for the scanner library with one device whose scan is chosen by the environment
// variable FAKE_SANE_SCAN: "short" announces rows shorter than its pixels need, "endless" is a hand
// scanner that never ends, "empty" has no pixels, "lost" ends two rows early, "deep" has 16 bits a
// sample. fake_sane_starts counts the scans started, fake_sane_inits the library's starts; fake_sane_lister is the thread that listed the
// devices last (its kernel id). FAKE_SANE_GATE names a pipe (FIFO): listing the devices then waits
// until a byte comes through it, as a library that looks long for its devices does. Built as a
// module the scanner input loads in place of the real library.
#include <fcntl.h>
#include <sane/sane.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

SANE_Device fake_device = {"fake:0", "Fake", "Scanner", "flatbed scanner"};
const SANE_Device* fake_list[] = {&fake_device, nullptr};
int fake_rows_sent = 0;
int fake_byte_in_row = 0;

std::string fake_scan() {
  const char* scan = std::getenv("FAKE_SANE_SCAN");
  return scan ? scan : "";
}

}  // namespace

extern "C" {

int fake_sane_starts = 0;
int fake_sane_inits = 0;
pid_t fake_sane_lister = 0;

SANE_Status sane_init(SANE_Int* version, SANE_Auth_Callback) {
  ++fake_sane_inits;
  if (version) *version = SANE_VERSION_CODE(1, 0, 0);
  return SANE_STATUS_GOOD;
}
void sane_exit() {}
SANE_Status sane_get_devices(const SANE_Device*** list, SANE_Bool) {
  fake_sane_lister = gettid();
  if (const char* gate = std::getenv("FAKE_SANE_GATE")) {
    const int fd = open(gate, O_RDONLY | O_CLOEXEC);
    char byte = 0;
    if (fd >= 0 && read(fd, &byte, 1) < 0) byte = 0;
    if (fd >= 0) close(fd);
  }
  *list = fake_list;
  return SANE_STATUS_GOOD;
}
SANE_Status sane_open(SANE_String_Const, SANE_Handle* handle) {
  *handle = &fake_device;
  return SANE_STATUS_GOOD;
}
void sane_close(SANE_Handle) {}
const SANE_Option_Descriptor* sane_get_option_descriptor(SANE_Handle, SANE_Int) { return nullptr; }
SANE_Status sane_control_option(SANE_Handle, SANE_Int, SANE_Action, void*, SANE_Int*) {
  return SANE_STATUS_INVAL;
}
SANE_Status sane_get_parameters(SANE_Handle, SANE_Parameters* p) {
  const std::string scan = fake_scan();
  p->format = SANE_FRAME_RGB;
  p->last_frame = SANE_TRUE;
  p->depth = scan == "deep" ? 16 : 8;
  p->pixels_per_line = scan == "empty" ? 0 : 10;
  p->bytes_per_line = scan == "short" ? 20 : 30;
  p->lines = scan == "endless" ? -1 : 5;
  return SANE_STATUS_GOOD;
}
SANE_Status sane_start(SANE_Handle) {
  ++fake_sane_starts;
  fake_rows_sent = 0;
  fake_byte_in_row = 0;
  return SANE_STATUS_GOOD;
}
SANE_Status sane_read(SANE_Handle, SANE_Byte* data, SANE_Int max_length, SANE_Int* length) {
  const std::string scan = fake_scan();
  const int rows = scan == "endless" ? 20000 : scan == "lost" ? 3 : 5;
  *length = 0;
  if (fake_rows_sent >= rows) return SANE_STATUS_EOF;
  // Seven bytes at a time, so rows arrive in pieces.
  int n = max_length < 7 ? max_length : 7;
  if (n > 30 - fake_byte_in_row) n = 30 - fake_byte_in_row;
  std::memset(data, 100 + fake_rows_sent % 100, static_cast<size_t>(n));
  *length = n;
  fake_byte_in_row += n;
  if (fake_byte_in_row == 30) {
    fake_byte_in_row = 0;
    ++fake_rows_sent;
  }
  return SANE_STATUS_GOOD;
}
void sane_cancel(SANE_Handle) {}
}
