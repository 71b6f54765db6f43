// The update check against a local HTTPS server: the query it sends, how answers read, the
// message or notification each gives, and the refusals (server down, plain http, unknown
// authority, an oversized body, the exit's quit flag).
#include <gtest/gtest.h>

#include <string>

#include "app/config/settings_services.h"
#include "app/dialogs/build_info.h"
#include "app/ui/message.h"
#include "app/ui/notification.h"
#include "gui/windows/redraw.h"
#include "online_server.h"
#include "services/online/online_http.h"
#include "services/online/update_check.h"

namespace {

constexpr const char* update_none_text = "#There are no updates for your product available.";

class UpdateCheckServer : public OnlineServerSuite<::testing::Test> {
 protected:
  void SetUp() override {
    online_ca_file = server->ca();
    redraw_busy = -1;  // messages wait in the deferred queue, where the test reads them
    deferred_message_count = 0;
    web_site = "https://example.invalid";
    use_proxy = 0;
    std::lock_guard<std::mutex> hold(notification_lock);
    notification_queue.clear();
  }
  void TearDown() override {
    redraw_busy = 0;
    deferred_message_count = 0;
    online_ca_file.clear();
    update_service.clear();
    web_site.clear();
  }
  static std::string last_message() {
    return deferred_message_count > 0 ? deferred_messages[deferred_message_count].text : std::string();
  }
};

TEST(UpdateCheckAnswer, ReadsBuildAndDateOrNoUpdate) {
  struct tcase {
    std::string body;
    bool update;
    std::string build, date;
  } cases[] = {
      {"1;741;2009/11/02\r\n", true, "741", "2009/11/02"},
      {"1;741;2009/11/02;", true, "741", "2009/11/02"},
      {"1;741;2009/11/02;\r\n", true, "741", "2009/11/02"},
      {"1;741", false, "", ""},
      {"0", false, "", ""},
      {"0;741;2009/11/02", false, "", ""},
      {"", false, "", ""},
      {"2x", false, "", ""},  // neither "0" nor "1": no update rather than a garbled announcement
      {"1", false, "", ""},
      {std::string("1;7\x01" "4\x1b" "1;2009\x07/11/02;"), true, "741", "2009/11/02"},
      {"1;" + std::string(80, '9') + ";" + std::string(80, 'd'), true, std::string(32, '9'), std::string(32, 'd')},
      // Only the first 255 characters count: the date is cut there.
      {"1;1;" + std::string(300, '5'), true, "1", std::string(32, '5')},
  };
  for (const tcase& c : cases) {
    const tupdateanswer a = parse_update_answer(c.body);
    EXPECT_EQ(a.update, c.update) << c.body;
    EXPECT_EQ(a.build, c.build) << c.body;
    EXPECT_EQ(a.date, c.date) << c.body;
  }
}

TEST_F(UpdateCheckServer, SendsTheQueryAndShowsWhatTheAnswerSays) {
  const std::string found = "@There is a new version of Gavro Atelier for Linux available.;"
                            "The most recent build is 741, released on 2009/11/02";
  struct tcase {
    const char* scenario;
    std::string shown;
  } cases[] = {
      {"crlf", found}, {"trailing", found}, {"control", found},       {"nodate", update_none_text},
      {"odd", update_none_text}, {"zero", update_none_text}, {"missing", update_none_text},
      {"huge", update_none_text},  // a body over 64 KB is refused, not cut
  };
  for (const tcase& c : cases) {
    deferred_message_count = 0;
    update_service = server->root(c.scenario);
    update_check_run(false);
    EXPECT_EQ(last_message(), c.shown) << c.scenario;
    const std::string query = std::string("/") + c.scenario + "/services/update.php?o=Linux&a=x86_64&b=" +
                              program_build() + "&m=0&v=" + program_version() + "\n";
    EXPECT_NE(server->requests().find(query), std::string::npos) << c.scenario << "\n" << server->requests();
  }
}

TEST_F(UpdateCheckServer, QuietCheckQueuesANotificationOnlyForAnUpdate) {
  update_service = server->root("crlf");
  check_for_updates(true);
  update_check_wait();
  EXPECT_EQ(deferred_message_count, 0);
  {
    std::lock_guard<std::mutex> hold(notification_lock);
    ASSERT_EQ(notification_queue.size(), 1u);
    EXPECT_EQ(notification_queue[0].title.view(), "Gavro Atelier update available");
    EXPECT_EQ(notification_queue[0].text.view(),
              "There is a new version of Gavro Atelier for Linux available. The most recent build is 741, "
              "released on 2009/11/02");
    EXPECT_EQ(notification_queue[0].link.view(), "https://example.invalid");
    notification_queue.clear();
  }
  update_service = server->root("zero");
  check_for_updates(true);
  update_check_wait();
  EXPECT_EQ(notification_count(), 0);
  EXPECT_EQ(deferred_message_count, 0);
}

TEST_F(UpdateCheckServer, RefusesWhatItCannotTrustAndReportsNoUpdate) {
  std::string body;
  const std::string plain = "http://localhost:" + std::to_string(server->port) + "/crlf/services/update.php";
  EXPECT_FALSE(online_get(plain, body));
  EXPECT_EQ(server->requests().find("\n/crlf/services/update.php\n"), std::string::npos);
  // A certificate signed by an authority the client does not know.
  online_ca_file = server->other_ca();
  EXPECT_FALSE(online_get(server->root("crlf") + "/services/update.php", body));
  EXPECT_TRUE(body.empty());
  // No server at all: the interactive check still answers.
  online_ca_file = server->ca();
  update_service = "https://127.0.0.1:1/down";
  update_check_run(false);
  EXPECT_EQ(last_message(), update_none_text);
  // The trusted authority works, so the refusals above are the client's own.
  EXPECT_TRUE(online_get(server->root("zero") + "/services/update.php", body));
  EXPECT_EQ(body, "0");
  // At exit a transfer gives up at once.
  online_quit = true;
  EXPECT_FALSE(online_get(server->root("zero") + "/services/update.php", body));
  online_quit = false;
}

// The HTTP library is loaded when the first request starts; without it every request fails as an
// unreachable server does, and the interactive check still answers.
TEST_F(UpdateCheckServer, WithoutTheHttpLibraryEveryRequestFails) {
  online_curl_library = "libcurl-that-is-not-there.so.4";
  std::string body;
  EXPECT_FALSE(online_get(server->root("zero") + "/services/update.php", body));
  EXPECT_TRUE(body.empty());
  update_service = server->root("zero");
  update_check_run(false);
  EXPECT_EQ(last_message(), update_none_text);
  EXPECT_EQ(server->requests().find("/zero/"), std::string::npos) << "nothing reached the server";
  online_curl_library = "libcurl.so.4";
}

TEST_F(UpdateCheckServer, AnUnsetOrPlainServiceAsksNothing) {
  for (const char* setting : {"", "http://localhost/x", "https://", "ftp://localhost"}) {
    update_service = setting;
    EXPECT_EQ(update_request_address(), "") << setting;
  }
}

}  // namespace
