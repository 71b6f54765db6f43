// The table of the 26 tools as the Tools window shows them: each tool's name, hotkey text, the
// variable its variant pop-up sets and the pop-up's items with the values they store, and the
// status-bar hints of the tools and their variants. The Tools window, the info bar and the pointer
// shapes read it. GUI thread only.
#pragma once
#include <cstdint>
#include <string>

constexpr int32_t tool_count = 26;

// One item of a variant pop-up: its caption and the value choosing it stores.
struct tvariantitem {
  const char* caption;
  int32_t value;
};

struct ttoolentry {
  const char* name;
  const char* key;               // "(V)" ...; empty for none
  int32_t* variant;              // nil: the tool has no variants
  const tvariantitem* items;     // the pop-up's items (nil for the BrushFX kinds, which are read)
  int32_t item_count;
};

// Entry of tool 1..26; nil for other numbers.
const ttoolentry* tool_entry(int32_t tool);
// The variant in force of the tool (0 for a tool without variants or no tool).
int32_t tool_variant(int32_t tool);
// The bubble help of a tool's cell: the name, a blank and the key text, or the name alone.
std::string tool_cell_tip(int32_t tool);
// The status hint of the tool in its current variant; empty when that variant has no hint.
std::string tool_hint(int32_t tool);
// The caption of brush-effect kind k of the kind table (empty for a separator or no such kind).
std::string brushfx_kind_name(int32_t kind);
