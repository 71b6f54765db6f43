// The eleven menu procedures of the menu bar, one per title. Each builds its menu anew from the
// current image and the program's settings, runs it below its title and carries out the command
// chosen; an item whose command's owner is not built is greyed (menu_commands.h). Each takes an
// argument it ignores (callers pass 0). GUI thread only.
#pragma once
#include <cstdint>

void menu_subor(int32_t);       // 1 File
void menu_editacia(int32_t);    // 2 Edit
void menu_obraz(int32_t);       // 3 Image
void menu_animacia(int32_t);    // 4 Animation
void menu_vrstva(int32_t);      // 5 Layer
void menu_efekty(int32_t);      // 6 Effects
void menu_vyber(int32_t);       // 7 Select
void menu_nastavenia(int32_t);  // 8 Settings
void menu_okno(int32_t);        // 9 Window
void menu_napoveda(int32_t);    // 10 Help
void menu_reportbug(int32_t);   // 11 the bug report
