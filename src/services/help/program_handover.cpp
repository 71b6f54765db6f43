// The program entry's hand-over to the start-up (see program_handover.h).
#include "services/help/program_handover.h"

#include "menu/program_handover.h"
#include "services/help/assistant.h"
#include "services/web/web_setup.h"

void hand_over_to_startup() {
  hand_over_up_to_menus();
  web_output_setup();
  help_assistant_setup();
}
