// Writes the window layouts shipped in System/: "Standard" (the Tools window on the left, the Colors
// and Layers windows in a column on the right, the Tool options open) and "Painting" (the Colors,
// Brushes and Navigator windows on the right, the Layers window docked). Each is "[GavroLayout]", an
// empty line and one line per placement: the key, "=", the workspace in 2 digits, open and docked
// flags, then the client rectangle x1, y1, x2, y2 in 4 digits each; lines end with CR LF.
// Usage: gen_layouts <System folder>
#include <cstdio>
#include <string>

namespace {

struct tplace {
  const char* key;
  int workspace, open, docked, x1, y1, x2, y2;
};

const char* const keys[] = {"ToolWindow",      "ColorWindow",     "LayerWindow",     "AnimationWindow",
                            "ZoomWindow",      "ToolSetupWindow", "FileManager",     "TextureWindow",
                            "BrushWindow",     "PatternWindow",   "NavigatorWindow", "WorkspaceWindow",
                            "AssistantWindow", "OptimizeWindow",  "InputDeviceWindow", "ColorPickerWindow",
                            "ClipboardWindow"};

// The open panels; every other key is written closed on workspace 1 with an empty rectangle.
const tplace standard[] = {
    {"ToolWindow", 0, 1, 0, 4, 60, 0, 0},
    {"ColorWindow", 0, 1, 0, 780, 60, 1000, 300},
    {"LayerWindow", 0, 1, 0, 780, 330, 1000, 640},
    {"ToolSetupWindow", 0, 1, 0, 70, 60, 290, 360},
};
const tplace painting[] = {
    {"ToolWindow", 0, 1, 0, 4, 60, 0, 0},
    {"ColorWindow", 0, 1, 0, 780, 60, 1000, 300},
    {"LayerWindow", 0, 1, 1, 780, 330, 1000, 640},
    {"BrushWindow", 0, 1, 0, 560, 60, 760, 300},
    {"NavigatorWindow", 0, 1, 0, 560, 330, 760, 500},
};

template <size_t n>
bool write_layout(const std::string& path, const tplace (&open)[n]) {
  std::string text = "[GavroLayout]\r\n\r\n";
  for (const char* key : keys) {
    tplace p{key, 1, 0, 0, 0, 0, 0, 0};
    for (const tplace& o : open)
      if (std::string(o.key) == key) p = o;
    char line[96];
    std::snprintf(line, sizeof line, "%s=%02d%d%d%04d%04d%04d%04d\r\n", key, p.workspace, p.open, p.docked, p.x1, p.y1,
                  p.x2, p.y2);
    text += line;
  }
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  return std::fclose(f) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: gen_layouts <System folder>\n");
    return 2;
  }
  const std::string folder = argv[1];
  if (!write_layout(folder + "/Standard.lay", standard) || !write_layout(folder + "/Painting.lay", painting)) {
    std::fprintf(stderr, "gen_layouts: cannot write into %s\n", argv[1]);
    return 1;
  }
  return 0;
}
