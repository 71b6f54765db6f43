// The HTTP client of the update check and the support chat (see online_http.h).
#include "services/online/online_http.h"

#include <curl/curl.h>

#include <cctype>
#include <mutex>

#include "app/config/settings_services.h"

std::atomic<bool> online_quit{false};
std::string online_ca_file;

namespace {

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

// curl_global_init is not thread-safe; the first request of any thread runs it once.
void online_http_global_init() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace

bool online_https_address(std::string_view address) {
  constexpr std::string_view scheme = "https://";
  if (address.size() <= scheme.size()) return false;
  for (size_t i = 0; i < scheme.size(); ++i)
    if (static_cast<char>(std::tolower(static_cast<unsigned char>(address[i]))) != scheme[i]) return false;
  return address[scheme.size()] != '/';
}

bool online_get(std::string_view address, std::string& body, bool (*cancelled)()) {
  body.clear();
  if (!online_https_address(address) || online_quit.load()) return false;
  online_http_global_init();
  CURL* curl = curl_easy_init();
  if (!curl) return false;
  const std::string url(address);
  tonlinebody sink{&body, false, cancelled};
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  // Redirects stay on https too.
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "https");
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "https");
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 3L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!online_ca_file.empty()) curl_easy_setopt(curl, CURLOPT_CAINFO, online_ca_file.c_str());
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, online_connect_timeout_seconds);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT, online_total_timeout_seconds);
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(online_body_limit));
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, online_http_write);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, online_http_progress);
  curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &sink);
  // libcurl takes the proxy from the environment by itself; an empty proxy turns that off.
  if (use_proxy == 0) curl_easy_setopt(curl, CURLOPT_PROXY, "");
  const CURLcode result = curl_easy_perform(curl);
  long status = 0;
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  curl_easy_cleanup(curl);
  const bool ok = result == CURLE_OK && !sink.too_long && status >= 200 && status < 300;
  if (!ok) body.clear();
  return ok;
}
