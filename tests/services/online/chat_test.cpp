// The support chat's data and polling thread: the requests' encoding, the reading of answers
// (the documented example and random bytes), and one polling thread per opening that joins,
// sends what the GUI hands over and leaves, against the local HTTPS server.
#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <string>

#include "app/config/settings_services.h"
#include "online_server.h"
#include "services/online/chat_state.h"
#include "services/online/online_http.h"

namespace {

// The plain tests call the address builders and the answer parser directly; the fixture's tests
// point the chat's global settings at the local server and make real requests. Both kinds read
// results from the shared chat_users and chat_messages lists while holding chat_lock, which the
// polling thread's wake-up also uses. Progress of that thread is followed through
// chat_request_count, a running total, so a test compares it with a value it took earlier.
class ChatServer : public OnlineServerSuite<::testing::Test> {
 protected:
  void SetUp() override {
    online_ca_file = server->ca();
    chat_service = server->root("chat");
    chat_nick = "a&b c";
    chat_refresh = 5;
  }
  void TearDown() override {
    // The thread has to end before the settings below are cleared, or it could read a string while
    // it changes.
    chat_stop_polling();
    online_ca_file.clear();
    chat_service.clear();
    chat_nick.clear();
  }
  // Waits until the polling thread has finished that many requests in all (bounded, so a thread
  // that never asks fails the test instead of hanging it).
  static bool requests_done(int32_t count) {
    std::unique_lock<std::mutex> hold(chat_lock);
    // The count is tested before the first wait, so requests that finished before this call are
    // seen too. A timeout returns false.
    return chat_wake.wait_for(hold, std::chrono::seconds(40), [&] { return chat_request_count.load() >= count; });
  }
};

TEST(ChatRequests, EncodeValuesAndReplaceSemicolons) {
  chat_service = "https://chat.invalid/";
  EXPECT_EQ(chat_encode("a&b c"), "a%26b%20c");
  EXPECT_EQ(chat_encode("x-y_z.~9"), "x-y_z.~9");
  // Escaping works byte by byte: the two UTF-8 bytes of one accented letter give two escapes.
  EXPECT_EQ(chat_encode("\xc3\xa9/?="), "%C3%A9%2F%3F%3D");
  // The semicolon is turned into a colon before the encoding, hence %3A and not %3B.
  EXPECT_EQ(chat_send_address("a&b c", "hi; there"),
            "https://chat.invalid/services/chat.php?n=a%26b%20c&m=hi%3A%20there");
  EXPECT_EQ(chat_leave_address("ann"), "https://chat.invalid/services/chat.php?n=ann&a=logout");
  EXPECT_EQ(chat_poll_address(), "https://chat.invalid/services/chat.php");
  EXPECT_EQ(chat_join_address("ann"), "https://chat.invalid/services/chat.php?n=ann&v=" +
                                          chat_encode(chat_version_text()) + "&o=Linux");
  // A service that is not https gives an empty address.
  chat_service = "http://chat.invalid";
  EXPECT_EQ(chat_poll_address(), "");
  chat_service.clear();
}

TEST(ChatAnswer, ReadsTheDocumentedExampleAndSortsByGroup) {
  // The 2 announces the users ann|staff and bob|, the 1 a single message. Bob is sent second but
  // listed first, because his empty group sorts before "staff".
  chat_parse_answer("x;2;ann|staff;bob|;1;ann|12:00:01|hello");
  std::lock_guard<std::mutex> hold(chat_lock);
  ASSERT_EQ(chat_users.size(), 2u);
  EXPECT_EQ(chat_users[0].name.view(), "bob");
  EXPECT_EQ(chat_users[0].group.view(), "");
  EXPECT_EQ(chat_users[1].name.view(), "ann");
  EXPECT_EQ(chat_users[1].group.view(), "staff");
  ASSERT_EQ(chat_messages.size(), 1u);
  EXPECT_EQ(chat_messages[0].sender.view(), "ann");
  EXPECT_EQ(chat_messages[0].stamp.view(), "12:00:01");
  EXPECT_EQ(chat_messages[0].text.view(), "hello");
}

TEST(ChatAnswer, CutsStripsAndBoundsWhatTheServiceSends) {
  struct tcase {
    std::string answer;
    size_t users, messages;
  } cases[] = {
      {"x;zz;1;a|b|c", 0, 1},  // a count that does not read is 0
      {"x;5;u|g", 1, 0},       // fewer users than announced
      {"x;99999999999;", 0, 0},
      {"", 0, 0},
      {"x;0;1;" + std::string(40, 's') + "|" + std::string(40, 't') + "|" + std::string(400, 'm'), 0, 1},
  };
  // Each answer replaces the lists of the one before: the first case leaves a message, and the
  // second expects none.
  for (const tcase& c : cases) {
    chat_parse_answer(c.answer);
    std::lock_guard<std::mutex> hold(chat_lock);
    EXPECT_EQ(chat_users.size(), c.users) << c.answer;
    EXPECT_EQ(chat_messages.size(), c.messages) << c.answer;
  }
  {
    // These are the last case's fields: 40, 40 and 400 characters cut to 16, 14 and 255.
    std::lock_guard<std::mutex> hold(chat_lock);
    EXPECT_EQ(chat_messages[0].sender.size(), 16u);
    EXPECT_EQ(chat_messages[0].stamp.size(), 14u);
    EXPECT_EQ(chat_messages[0].text.size(), 255u);
  }
  std::string many = "x;2000;";
  for (int i = 0; i < 2000; ++i) many += "u|g;";
  many += "1;\x01" "s\x1b|t|te\x7fxt";
  chat_parse_answer(many);
  std::lock_guard<std::mutex> hold(chat_lock);
  EXPECT_EQ(chat_users.size(), static_cast<size_t>(chat_list_limit));
}

TEST(ChatAnswer, RandomAnswersKeepTheListsBoundedAndPrintable) {
  // The fixed seed gives the same answers on every run, so a failure can be repeated.
  std::mt19937 random(80);
  const std::string alphabet = "0123456789;|ab\x01\x1f\x7f\xff ";
  for (int round = 0; round < 3000; ++round) {
    std::string answer;
    const int length = static_cast<int>(random() % 300);
    for (int i = 0; i < length; ++i) answer.push_back(alphabet[random() % alphabet.size()]);
    chat_parse_answer(answer);
    std::lock_guard<std::mutex> hold(chat_lock);
    ASSERT_LE(chat_users.size(), static_cast<size_t>(chat_list_limit));
    ASSERT_LE(chat_messages.size(), static_cast<size_t>(chat_list_limit));
    // The cast matters for the byte 0xff: as a signed char it would be -1 and fail the test for 32
    // or more.
    for (const tchatmessage& m : chat_messages)
      for (char c : m.text.view()) ASSERT_TRUE(static_cast<unsigned char>(c) >= 32 && c != 127) << answer;
  }
}

TEST_F(ChatServer, OnePollingThreadJoinsSendsAndLeaves) {
  chat_start_polling();
  chat_start_polling();  // reopening ends the older thread first
  EXPECT_EQ(chat_thread_count.load(), 1);
  const int32_t before = chat_request_count.load();
  ASSERT_TRUE(requests_done(before + 1));  // the join
  {
    // This block must end before requests_done below, which locks the same non-recursive mutex.
    std::lock_guard<std::mutex> hold(chat_lock);
    EXPECT_EQ(chat_users.size(), 2u);
    chat_pending = "a&b c; d";
  }
  // Wakes the thread to send the pending line now instead of after its interval.
  chat_wake.notify_all();
  ASSERT_TRUE(requests_done(before + 2));  // the send
  chat_stop_polling();
  EXPECT_EQ(chat_thread_count.load(), 0);
  // Read only after the stop, so that the logout request is already in the log.
  const std::string log = server->requests();
  EXPECT_NE(log.find("/chat/services/chat.php?n=a%26b%20c&v=Gavro%20"), std::string::npos) << log;
  EXPECT_NE(log.find("/chat/services/chat.php?n=a%26b%20c&a=logout\n"), std::string::npos) << log;
  EXPECT_NE(log.find("/chat/services/chat.php?n=a%26b%20c&m=a%26b%20c%3A%20d\n"), std::string::npos) << log;
  std::lock_guard<std::mutex> hold(chat_lock);
  EXPECT_TRUE(chat_users.empty());
}

TEST_F(ChatServer, AFailedRequestLeavesANoticeAndPollingGoesOn) {
  chat_service = "https://127.0.0.1:1/down";
  // Called on the test's own thread, so the notice is there on return without any waiting.
  chat_request(false, chat_generation.load());
  std::lock_guard<std::mutex> hold(chat_lock);
  ASSERT_FALSE(chat_messages.empty());
  EXPECT_EQ(chat_messages.back().sender.view(), "**");
  EXPECT_TRUE(chat_messages.back().text.view().starts_with("Failed to connect, retry in "));
  EXPECT_TRUE(chat_messages.back().text.view().ends_with(" seconds."));
}

TEST_F(ChatServer, AJoinReadsTheAnswer) {
  chat_request(true, chat_generation.load());
  std::lock_guard<std::mutex> hold(chat_lock);
  ASSERT_EQ(chat_users.size(), 2u);
  EXPECT_EQ(chat_users[0].name.view(), "bob");
}

}  // namespace
