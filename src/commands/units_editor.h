// The units editor "Define units...": the list of measuring units with Add, Edit and Delete, the
// unit dialog that edits one record, and the writing of "units.def" into the user folder when the
// editor closes. Changes reach units_table at once; the two unit lists of the size dialogs are
// built anew when the editor closes, so that none of their items names a removed unit. The windows
// are modal but do not wait. GUI thread only.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/resources/resource_records.h"

extern int32_t units_window;      // the editor, 0 while closed
extern int32_t units_selected;    // selected row, 1-based
extern int32_t unit_edit_window;  // the unit dialog, 0 while closed
// -1 after a change not yet written, 0 after a successful write (and at start-up).
extern int32_t units_changed;

// Opens the editor (the New image dialog's "Units..." button).
void edit_units();
// Close button and close procedure: closes the editor, builds the unit lists anew and, when units
// changed and the user agrees, writes "units.def" to the user folder.
void edit_units_close();
// The unit dialog for a new unit (appended as "New unit", factor 1, digits 0) or for the selected
// one; Add and Edit call it.
void edit_units_edit(bool new_unit);
void edit_units_add();
void edit_units_change();
// Delete: asks, then removes the selected unit.
void edit_units_remove();
// The editor's keys (Return edits, Up and Down move the selection), its Edit and Delete buttons'
// state, and its list rows.
void units_keys(int32_t window, int32_t key);
void units_button_state(uint16_t& flags);
void paint_unitrow(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t row);
// The unit dialog's buttons: Apply / OK keeps the edit, Cancel removes the new unit again.
void unit_edit_apply();
void unit_edit_cancel();

// The text of "units.def" for the units: a comment line, an empty line, then one seven-line block
// per unit ("[name]", the factor in scientific notation, digits, first sign, second sign, singular,
// plural), blocks apart by an empty line; lines end with CR LF.
std::string units_file_text(const std::vector<tunitrecord>& units);
// The factor as the file holds it: " 1.000000000E+00".
std::string unit_factor_text(float factor);
