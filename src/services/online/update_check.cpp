// The update check (see update_check.h).
#include "services/online/update_check.h"

#include <cstdio>
#include <mutex>
#include <thread>

#include "app/config/settings_services.h"
#include "app/dialogs/build_info.h"
#include "app/ui/message.h"
#include "app/ui/notification.h"
#include "os/cursors.h"
#include "os/translation.h"
#include "services/online/online_http.h"

namespace {

// Asks the update service whether a newer build exists and reports the result. update_check_run
// builds the address, fetches it, parses the reply and shows a message or, when quiet, queues a
// notification; a failed request reads as no update. check_for_updates runs it on the caller's
// thread or, for a quiet check, on a worker thread. The worker is started and joined under
// update_worker_lock, which the check itself does not take, so it can be joined with the lock
// held.
constexpr size_t update_answer_limit = 255;
constexpr size_t update_field_limit = 32;
constexpr std::string_view update_product = "Gavro Atelier";
constexpr std::string_view update_platform = "Linux";

std::thread update_worker;
std::mutex update_worker_lock;

// A build or date as the message may show it: no control bytes, no ";" (which would break the
// message's line), at most 32 characters.
std::string update_clean_field(std::string_view text) {
  std::string out;
  for (char c : text) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 32 || b == 127 || c == ';') continue;
    // The limit counts kept bytes only, so dropped characters do not use up any of the 32.
    if (out.size() == update_field_limit) break;
    out.push_back(c);
  }
  return out;
}

// printf-style "%s" filling of a translated text, one value per placeholder in order.
std::string update_fill(std::string_view form, std::initializer_list<std::string_view> values) {
  std::string out;
  auto next = values.begin();
  for (size_t i = 0; i < form.size(); ++i) {
    if (form[i] == '%' && i + 1 < form.size() && form[i + 1] == 's') {
      // Only the form is scanned, so a "%s" inside a value stays as it is. A placeholder with no
      // value left becomes nothing, and surplus values are ignored.
      if (next != values.end()) out += *next++;
      ++i;
    } else {
      out.push_back(form[i]);
    }
  }
  return out;
}

std::string update_site_link() {
  std::string site(web_site.view());
  return online_https_address(site) ? site : std::string();
}

}  // namespace

std::string update_request_address() {
  std::string root(update_service.view());
  if (!online_https_address(root)) return {};
  while (!root.empty() && root.back() == '/') root.pop_back();
  return root + "/services/update.php?o=Linux&a=x86_64&b=" + program_build() + "&m=0&v=" +
         program_version();
}

tupdateanswer parse_update_answer(std::string_view body) {
  tupdateanswer answer;
  std::string_view text = body.substr(0, update_answer_limit);
  if (text.empty() || text[0] != '1') return answer;  // "0", and any other first character
  if (!text.empty() && text.back() == '\n') text.remove_suffix(1);
  if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
  // Drops the "1" and the character after it, whatever that is; a lone "1" leaves nothing and ends
  // as no update. "1;210;May;" leaves "210;May;", which gives build "210" and date "May".
  text.remove_prefix(text.size() < 2 ? text.size() : 2);
  const size_t semicolon = text.find(';');
  if (semicolon == std::string_view::npos) return answer;
  std::string_view date = text.substr(semicolon + 1);
  if (!date.empty() && date.back() == ';') date.remove_suffix(1);
  answer.update = true;
  answer.build = update_clean_field(text.substr(0, semicolon));
  answer.date = update_clean_field(date);
  return answer;
}

void update_check_run(bool quiet) {
  if (!quiet) set_cursor(cursor_busy);
  std::string body;
  const std::string address = update_request_address();
  if (address.empty() || !online_get(address, body)) body.clear();
  const tupdateanswer answer = parse_update_answer(body);
  if (!answer.update) {
    if (!quiet) message(std::string("#") + std::string(tr("There are no updates for your product available.")));
    return;
  }
  if (quiet) {
    add_notification(
        update_fill(tr("%s update available"), {update_product}),
        update_fill(tr("There is a new version of %s for %s available. The most recent build is %s, released on %s"),
                    {update_product, update_platform, answer.build, answer.date}),
        update_site_link());
    return;
  }
  message(std::string("@") +
          update_fill(tr("There is a new version of %s for %s available.;The most recent build is %s, released on %s"),
                      {update_product, update_platform, answer.build, answer.date}));
}

void check_for_updates(bool quiet) {
  if (!quiet) {
    update_check_run(false);
    return;
  }
  std::lock_guard<std::mutex> hold(update_worker_lock);
  // Start-up starts one; a second quiet check while one still runs has nothing to add.
  if (update_worker.joinable()) return;
  update_worker = std::thread([] { update_check_run(true); });
}

void update_check_wait() {
  std::lock_guard<std::mutex> hold(update_worker_lock);
  if (update_worker.joinable()) update_worker.join();
}

void update_check_done() {
  // Must be set before the wait: it makes a running online_get give up through its progress
  // callback, so the join does not last until the transfer's time limit.
  online_quit = true;
  update_check_wait();
}
