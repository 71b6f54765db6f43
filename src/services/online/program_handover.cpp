// The program entry's hand-over to the start-up (see program_handover.h).
#include "services/online/program_handover.h"

#include "app/run/startup_hooks.h"
#include "menu/program_handover.h"
#include "services/devices/devices_setup.h"
#include "services/gallery/gallery_dialog.h"
#include "services/gallery/gallery_settings.h"
#include "services/help/assistant.h"
#include "services/import/import_setup.h"
#include "services/online/online_setup.h"
#include "services/print/print_setup.h"
#include "services/web/web_setup.h"

// Runs the hand-over of the units up to the menus first, then adds the services above them. Two
// start-up hooks are set here directly; the other services are left to their own set-up calls,
// such as online_setup, which also registers its ending at exit.
void hand_over_to_startup() {
  hand_over_up_to_menus();
  web_output_setup();
  startup_hooks.photo_gallery_defaults = photo_gallery_defaults;
  photo_gallery_dialog_setup();
  startup_hooks.import_defaults = import_defaults;
  help_assistant_setup();
  print_setup();
  online_setup();
  devices_setup();
}
