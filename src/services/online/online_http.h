// The HTTP client of the update check and the support chat: one GET over https with the server's
// certificate checked, a bounded body, time limits and the environment's proxy only while
// "UseProxy" is on. Callable from any thread. Without the HTTP library every request fails.
#pragma once
#include <atomic>
#include <cstddef>
#include <string>
#include <string_view>

constexpr size_t online_body_limit = 64 * 1024;
constexpr long online_connect_timeout_seconds = 10;
constexpr long online_total_timeout_seconds = 30;

// Set at exit so that a transfer still running on a worker thread gives up at once instead of
// holding the program until its time limit.
extern std::atomic<bool> online_quit;

// A file of certificate authorities trusted in place of the system's; empty: the system's. A seam
// that only tests fill (their local server's own authority); set before any request starts.
extern std::string online_ca_file;

// The HTTP library, loaded by its soname when the first request starts ("libcurl.so.4"; a seam
// that only tests fill, before any request).
extern std::string online_curl_library;

// GETs the address. True with the body when the server answered 2xx over https within the limits;
// false for anything else (plain http, a bad certificate, a body over the limit, a time-out, quit).
// cancelled (may be nil) is asked now and then during the transfer: true gives up at once.
bool online_get(std::string_view address, std::string& body, bool (*cancelled)() = nullptr);

// Whether the address is an https address with a host, the only kind the services accept.
bool online_https_address(std::string_view address);
