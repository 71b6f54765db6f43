// Colour management of images: every document that is not HDR can carry the display name of its
// input profile (the profile that describes its pixels), an embedded profile read from its file,
// and one display transform (document to monitor) or proofing transform (document to monitor
// through a printer profile), which the compositor runs on the display composite. image_mgmt_core
// sets this up from the document, the management policy of its colour model, the user's answer to
// the question image_mgmt_ask, and the proofing setting. GUI thread only.
#pragma once
#include <cstdint>
#include <string_view>

#include "image/records/images.h"
#include "os/shortstr.h"

// Management modes of an image (timagerecord::color_management).
enum : int32_t {
  mgmt_unmanaged = 0,
  mgmt_display = 1,            // the display transform
  mgmt_proof_printer = 2,      // proofing for the desktop printer
  mgmt_proof_separations = 3,  // proofing for the separations printer
  mgmt_same_as_monitor = 4,    // managed, input profile = monitor profile: nothing to convert
};

// The question's answers and cases.
enum : int32_t {
  mgmt_answer_unmanaged = 1,
  mgmt_answer_working = 2,
  mgmt_answer_embedded = 3,
  mgmt_answer_custom = 4,
};
constexpr int32_t mgmt_ask_policy = 1;         // the policy asks
constexpr int32_t mgmt_ask_other_space = 2;    // the device delivered another colour space

// The question's globals: the answer, the custom choice (1-based among the listed profiles of the
// expected colour space), "and convert to working space" (-1 / 0), the expected colour-space
// signature of the image's model, and the case last asked (0 none since start).
extern int32_t mgmt_answer;
extern int32_t mgmt_custom_choice;
extern int32_t mgmt_convert_flag;
extern int32_t mgmt_expected_space;
extern int32_t mgmt_asked_case;

// Manages the image with the named profile (empty: the working space of its model), by its
// model's policy when apply_policy is set; proof_mode 0 takes the setting "ColorProofing", 1 and
// 2 proof for the desktop and the separations printer. True when the image ended up managed.
// Problems are queued as messages; a failure leaves the image unmanaged with its pixels and
// profile name as they were.
bool image_mgmt_core(int32_t image, std::string_view profile_name, bool apply_policy, int32_t proof_mode);
// image_mgmt_core with the policy when the name is empty, else assigning the name; proof mode 0.
bool image_mgmt_apply(int32_t image, std::string_view profile_name);
// The modal question (case mgmt_ask_policy or mgmt_ask_other_space); leaves its result in the
// globals above. Enter answers with the choices made; Esc and the close button answer with the
// choices the question opened with.
void image_mgmt_ask(int32_t image, int32_t question_case);
// The description of the position-th listed profile whose colour space is mgmt_expected_space;
// empty when there is none.
void customprofile(int32_t position, string255& name);

// Releases the image's display and proofing transforms and closes the profiles it holds, last
// first; mode 0.
void image_mgmt_release(timagerecord& r);
// After Undo put a whole image back with its profile names: managed again as it was in mode
// (unmanaged for 0).
void undo_colormgmt(int32_t image, int32_t mode);

// The working space and the policy of a model (empty and 0 for HDR and unknown models).
std::string_view working_space_of(int32_t model);
int32_t working_policy_of(int32_t model);
