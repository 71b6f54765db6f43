// The plug-in host's tests stand on the image store (the host record's row procedures reach real
// images), the host's set-up, the test plug-in filed as format "@f1" and effect "@e1", and an
// empty message queue. Messages the host shows are held in the queue while the screen counts as
// busy, so a test reads both the plug-in texts and the host's own messages from deferred_messages.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/ui/message.h"
#include "gui/windows/redraw.h"
#include "image/image_fixture.h"
#include "plugins/host/plugin_api.h"
#include "plugins/host/plugin_call.h"
#include "plugins/host/plugin_registry.h"
#include "plugins/host/plugin_setup.h"
#include "plugins/host/plugin_tables.h"
#include "support/test_plugins.h"

inline void clear_message_queue() {
  for (tdeferredmessage& m : deferred_messages) m = tdeferredmessage{};
  deferred_message_count = 0;
}

// The texts waiting in the queue, oldest first.
inline std::vector<std::string> queued_texts() {
  std::vector<std::string> out;
  for (int32_t i = 1; i <= deferred_message_count; ++i) out.push_back(deferred_messages[i].text);
  return out;
}

class HostTest : public StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    plugin_host_setup();
    reset_test_plugin();
    clear_message_queue();
    plugin_format_count = 0;
    plugin_effect_count = 0;
    add_static(test_plugin_register);
    redraw_busy = -1;  // messages wait in the queue
  }
  void TearDown() override {
    redraw_busy = 0;
    clear_message_queue();
    free_plugin_options(plugin_api);
    free_web_formats();
    StoreTest::TearDown();
  }

  // Runs the test format (item 1 of "@f1") with the operation, as its callers do.
  static bool run_format(int32_t operation) {
    reset_plugin_api();
    plugin_api.operation = operation;
    plugin_subfunction = 1;
    return runplugin("/@f1");
  }
};
