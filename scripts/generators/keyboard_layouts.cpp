// Writes the keyboard layouts of the text tool into the System folder: "EN.key", where only the
// spacing accent characters (U+00B4, U+02C7 ...) are dead keys, so that ordinary typing is
// unchanged, and "Intl.key", where the ASCII accents ' " ` ^ ~ are dead keys as well. A dead key
// followed by a letter gives the letter with that accent; followed by a blank, the accent itself.
// Each line: "0x" and four hexadecimal digits (the key), a blank, "0x" and four digits (the
// character produced), a blank, the name (a dead-key name, or a letter and a dead-key name).
// Composed entries map a character to itself, so that no ordinary key is changed by them.
// Usage: gen_keyboard_layouts <System folder>
#include <cstdio>
#include <string>
#include <vector>

#include "library_files_out.h"

namespace {

struct taccent {
  const char* name;
  unsigned spacing;     // the spacing accent character
  char ascii;           // the ASCII key that is also a dead key in the international layout, or 0
  const char* letters;  // letters that take the accent, and
  std::vector<unsigned> codes;  // the accented letters (Unicode), in the same order
};

// From the canonical decompositions of Latin-1, Latin Extended-A/B and Latin Extended Additional:
// every letter that is an ASCII letter and one of the ten accents.
const std::vector<taccent> accents = {
    {"acute", 0x00B4, '\'', "ACEGIKLMNOPRSUWYZacegiklmnoprsuwyz", {0x00C1, 0x0106, 0x00C9, 0x01F4, 0x00CD, 0x1E30, 0x0139, 0x1E3E, 0x0143, 0x00D3, 0x1E54, 0x0154, 0x015A, 0x00DA, 0x1E82, 0x00DD, 0x0179, 0x00E1, 0x0107, 0x00E9, 0x01F5, 0x00ED, 0x1E31, 0x013A, 0x1E3F, 0x0144, 0x00F3, 0x1E55, 0x0155, 0x015B, 0x00FA, 0x1E83, 0x00FD, 0x017A}},
    {"caron", 0x02C7, 0, "ACDEGHIKLNORSTUZacdeghijklnorstuz", {0x01CD, 0x010C, 0x010E, 0x011A, 0x01E6, 0x021E, 0x01CF, 0x01E8, 0x013D, 0x0147, 0x01D1, 0x0158, 0x0160, 0x0164, 0x01D3, 0x017D, 0x01CE, 0x010D, 0x010F, 0x011B, 0x01E7, 0x021F, 0x01D0, 0x01F0, 0x01E9, 0x013E, 0x0148, 0x01D2, 0x0159, 0x0161, 0x0165, 0x01D4, 0x017E}},
    {"circumflex", 0x02C6, '^', "ACEGHIJOSUWYZaceghijosuwyz", {0x00C2, 0x0108, 0x00CA, 0x011C, 0x0124, 0x00CE, 0x0134, 0x00D4, 0x015C, 0x00DB, 0x0174, 0x0176, 0x1E90, 0x00E2, 0x0109, 0x00EA, 0x011D, 0x0125, 0x00EE, 0x0135, 0x00F4, 0x015D, 0x00FB, 0x0175, 0x0177, 0x1E91}},
    {"dieresis", 0x00A8, '"', "AEHIOUWXYaehiotuwxy", {0x00C4, 0x00CB, 0x1E26, 0x00CF, 0x00D6, 0x00DC, 0x1E84, 0x1E8C, 0x0178, 0x00E4, 0x00EB, 0x1E27, 0x00EF, 0x00F6, 0x1E97, 0x00FC, 0x1E85, 0x1E8D, 0x00FF}},
    {"tilde", 0x02DC, '~', "AEINOUVYaeinouvy", {0x00C3, 0x1EBC, 0x0128, 0x00D1, 0x00D5, 0x0168, 0x1E7C, 0x1EF8, 0x00E3, 0x1EBD, 0x0129, 0x00F1, 0x00F5, 0x0169, 0x1E7D, 0x1EF9}},
    {"cedilla", 0x00B8, 0, "CDEGHKLNRSTcdeghklnrst", {0x00C7, 0x1E10, 0x0228, 0x0122, 0x1E28, 0x0136, 0x013B, 0x0145, 0x0156, 0x015E, 0x0162, 0x00E7, 0x1E11, 0x0229, 0x0123, 0x1E29, 0x0137, 0x013C, 0x0146, 0x0157, 0x015F, 0x0163}},
    {"grave", 0x02CB, '`', "AEINOUWYaeinouwy", {0x00C0, 0x00C8, 0x00CC, 0x01F8, 0x00D2, 0x00D9, 0x1E80, 0x1EF2, 0x00E0, 0x00E8, 0x00EC, 0x01F9, 0x00F2, 0x00F9, 0x1E81, 0x1EF3}},
    {"ring", 0x02DA, 0, "AUauwy", {0x00C5, 0x016E, 0x00E5, 0x016F, 0x1E98, 0x1E99}},
    {"breve", 0x02D8, 0, "AEGIOUaegiou", {0x0102, 0x0114, 0x011E, 0x012C, 0x014E, 0x016C, 0x0103, 0x0115, 0x011F, 0x012D, 0x014F, 0x016D}},
    {"ogonek", 0x02DB, 0, "AEIOUaeiou", {0x0104, 0x0118, 0x012E, 0x01EA, 0x0172, 0x0105, 0x0119, 0x012F, 0x01EB, 0x0173}},
};

std::string line(unsigned key, unsigned produced, const std::string& name) {
  char text[64];
  std::snprintf(text, sizeof text, "0x%04X 0x%04X ", key, produced);
  return text + name + "\r\n";
}

bool write_layout(const std::string& path, const std::string& title, bool ascii_dead_keys) {
  std::string text = "; " + title + "\r\n; key, character produced, name\r\n";
  // Dead keys first: a key is looked up as the first entry with its code.
  for (const taccent& a : accents) {
    if (ascii_dead_keys && a.ascii) text += line(static_cast<unsigned char>(a.ascii), static_cast<unsigned char>(a.ascii), a.name);
    text += line(a.spacing, a.spacing, a.name);
  }
  for (const taccent& a : accents) {
    const unsigned blank = ascii_dead_keys && a.ascii ? static_cast<unsigned char>(a.ascii) : a.spacing;
    text += line(blank, blank, std::string(" ") + a.name);
    for (size_t i = 0; a.letters[i]; ++i) text += line(a.codes[i], a.codes[i], std::string(1, a.letters[i]) + a.name);
  }
  return write_file(path, text);
}

}  // namespace

int main(int argc, char** argv) {
  std::string folder;
  if (!folder_argument(argc, argv, "System folder", folder)) return 2;
  const bool ok = write_layout(folder + "/EN.key", "English: dead keys on the spacing accents only", false) &&
                  write_layout(folder + "/Intl.key", "International: the ASCII accents are dead keys too", true);
  return ok ? 0 : 1;
}
