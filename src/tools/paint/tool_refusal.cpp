// The refusal of a canvas press (see tool_refusal.h).
#include "tools/paint/tool_refusal.h"

#include <string>

#include "app/ui/message.h"
#include "gui/dialogs/dialog_loop.h"
#include "os/translation.h"

void refuse_tool(std::string_view text, bool information) {
  std::string shown = information ? "!" : "";
  shown += tr(text);
  message(shown);
  wait_left_release();
}
