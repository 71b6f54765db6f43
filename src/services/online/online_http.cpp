// The HTTP client of the update check and the support chat (see online_http.h).
#include "services/online/online_http.h"

#include <curl/curl.h>
#include <dlfcn.h>

#include <cctype>
#include <mutex>

#include "app/config/settings_services.h"
#include "os/library.h"
#include "os/text_strings.h"

std::atomic<bool> online_quit{false};
std::string online_ca_file;

std::string online_curl_library = "libcurl.so.4";

namespace {

// The entries of libcurl. It is loaded by its soname when the first request starts: linked in, it
// and the TLS and network libraries beneath it were loaded and set up at every start of the
// program, a third of the time before the first frame. Nil entries: the library is missing, and
// every request fails as an unreachable server does.
struct tcurlentries {
  CURLcode (*global_init)(long flags);
  CURL* (*easy_init)();
  CURLcode (*easy_setopt)(CURL* curl, CURLoption option, ...);
  CURLcode (*easy_perform)(CURL* curl);
  CURLcode (*easy_getinfo)(CURL* curl, CURLINFO info, ...);
  void (*easy_cleanup)(CURL* curl);
};
tcurlentries curl_entries{};

// Loads the library, finds every entry and runs curl_global_init (not thread-safe: once, for the
// first request of any thread); the library stays loaded until the program ends.
bool online_curl_ready() {
  static std::once_flag once;
  static bool ready = false;
  std::call_once(once, [] {
    void* library = dlopen(online_curl_library.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library) return;
    tcurlentries entries{};
    const tlibraryentry rows[] = {
        {"curl_global_init", reinterpret_cast<void**>(&entries.global_init)},
        {"curl_easy_init", reinterpret_cast<void**>(&entries.easy_init)},
        {"curl_easy_setopt", reinterpret_cast<void**>(&entries.easy_setopt)},
        {"curl_easy_perform", reinterpret_cast<void**>(&entries.easy_perform)},
        {"curl_easy_getinfo", reinterpret_cast<void**>(&entries.easy_getinfo)},
        {"curl_easy_cleanup", reinterpret_cast<void**>(&entries.easy_cleanup)},
    };
    if (!find_library_entries(library, rows)) {
      dlclose(library);
      return;
    }
    if (entries.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) return;
    curl_entries = entries;
    ready = true;
  });
  return ready;
}

struct tonlinebody {
  std::string* text;
  bool too_long;
  bool (*cancelled)();
};

size_t online_http_write(char* data, size_t size, size_t count, void* user) {
  auto* body = static_cast<tonlinebody*>(user);
  const size_t n = size * count;
  if (body->text->size() + n > online_body_limit) {
    body->too_long = true;
    return 0;  // ends the transfer with a write error
  }
  body->text->append(data, n);
  return n;
}

int online_http_progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  const auto* body = static_cast<const tonlinebody*>(user);
  return online_quit.load() || (body->cancelled && body->cancelled()) ? 1 : 0;
}

}  // namespace

bool online_https_address(std::string_view address) {
  constexpr std::string_view scheme = "https://";
  if (address.size() <= scheme.size() || !starts_nocase(address, scheme)) return false;
  return address[scheme.size()] != '/';
}

bool online_get(std::string_view address, std::string& body, bool (*cancelled)()) {
  body.clear();
  if (!online_https_address(address) || online_quit.load() || !online_curl_ready()) return false;
  const tcurlentries& c = curl_entries;
  CURL* curl = c.easy_init();
  if (!curl) return false;
  const std::string url(address);
  tonlinebody sink{&body, false, cancelled};
  c.easy_setopt(curl, CURLOPT_URL, url.c_str());
  // Redirects stay on https too.
  c.easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "https");
  c.easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "https");
  c.easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  c.easy_setopt(curl, CURLOPT_MAXREDIRS, 3L);
  c.easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
  c.easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!online_ca_file.empty()) c.easy_setopt(curl, CURLOPT_CAINFO, online_ca_file.c_str());
  c.easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, online_connect_timeout_seconds);
  c.easy_setopt(curl, CURLOPT_TIMEOUT, online_total_timeout_seconds);
  c.easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  c.easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(online_body_limit));
  c.easy_setopt(curl, CURLOPT_WRITEFUNCTION, online_http_write);
  c.easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
  c.easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  c.easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, online_http_progress);
  c.easy_setopt(curl, CURLOPT_XFERINFODATA, &sink);
  // libcurl takes the proxy from the environment by itself; an empty proxy turns that off.
  if (use_proxy == 0) c.easy_setopt(curl, CURLOPT_PROXY, "");
  const CURLcode result = c.easy_perform(curl);
  long status = 0;
  c.easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  c.easy_cleanup(curl);
  const bool ok = result == CURLE_OK && !sink.too_long && status >= 200 && status < 300;
  if (!ok) body.clear();
  return ok;
}
