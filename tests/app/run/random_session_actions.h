// The random session's input: one action a line as the log keeps it and a replay reads it back,
// and the generator that draws the actions from the seed. An action is what a hand does in one go:
//
//   click X Y [right|middle] hold=MS      press and release MS apart (30-100)
//   double X Y                            two clicks
//   drag X1 Y1 X2 Y2 [X3 Y3 ...] [key=K] [right]
//                                         the left button held along the points; held at the last,
//                                         the key K typed and the right button clicked, when named
//   wheel X Y up|down N                   N wheel steps
//   hover X Y                             the pointer moved, no button
//   keys SPEC [SPEC ...]                  strokes one after the other, SPEC = [ctrl+][shift+][alt+]keysym
//   type WORD                             the letters and digits of WORD as keys
//   resize W H                            the program's top-level window resized, as a window manager does
//
// Points are in the program's window. What follows " # " on a line says why the action was drawn
// (a menu pick, a window move ...) and is not read back. Everything the generator draws comes from
// the seed and the window's size, except the title bars of window moves, which it finds on the
// screen; the log holds the points it took, so a replay of the log gives the same input.
#pragma once
#include <cstdint>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

struct trandomaction {
  std::string verb;         // click, double, drag, wheel, hover, keys, type, resize
  std::vector<int> points;  // x, y pairs (resize: width, height)
  std::vector<std::string> words;  // key specs, the word typed, the button or direction
  int number = 0;                  // the hold of a click, the steps of a wheel
  std::string why;                 // the kind that drew it, for the log
};

// The line of an action (without the index), as random_action_from_text reads it back.
inline std::string random_action_text(const trandomaction& a) {
  std::ostringstream out;
  out << a.verb;
  if (a.verb == "wheel") {
    out << " " << a.points[0] << " " << a.points[1] << " " << a.words[0] << " " << a.number;
  } else if (a.verb == "click") {
    out << " " << a.points[0] << " " << a.points[1];
    for (const std::string& w : a.words) out << " " << w;
    out << " hold=" << a.number;
  } else {
    for (int p : a.points) out << " " << p;
    for (const std::string& w : a.words) out << " " << w;
  }
  if (!a.why.empty()) out << "  # " << a.why;
  return out.str();
}

// The action of a line (its " # " remark dropped); false when the line holds none.
inline bool random_action_from_text(const std::string& line, trandomaction& a) {
  a = {};
  std::istringstream in(line.substr(0, line.find(" #")));
  if (!(in >> a.verb)) return false;
  std::string word;
  std::vector<std::string> words;
  while (in >> word) words.push_back(word);
  auto number = [](const std::string& w, int& value) {
    try {
      size_t used = 0;
      value = std::stoi(w, &used);
      return used == w.size();
    } catch (...) {
      return false;
    }
  };
  if (a.verb == "keys" || a.verb == "type") {
    a.words = words;
    return !words.empty();
  }
  if (a.verb == "wheel") {
    int x = 0, y = 0;
    if (words.size() != 4 || !number(words[0], x) || !number(words[1], y) || !number(words[3], a.number)) return false;
    a.points = {x, y};
    a.words = {words[2]};
    return true;
  }
  for (const std::string& w : words) {
    int value = 0;
    if (w.rfind("hold=", 0) == 0 && number(w.substr(5), value)) a.number = value;
    else if (number(w, value)) a.points.push_back(value);
    else a.words.push_back(w);
  }
  const size_t want = a.verb == "drag" ? 4 : 2;
  if (a.points.size() < want || a.points.size() % 2 != 0) return false;
  if (a.verb == "click" && a.number == 0) a.number = 60;
  return a.verb == "click" || a.verb == "double" || a.verb == "drag" || a.verb == "hover" || a.verb == "resize";
}

// ---- What the generator never draws, and why ----

// Key strokes left out: they end the program (the session would stop with them) or, on a real X
// server, leave it. Compared with the drawn stroke as written.
struct trandomexclusion {
  const char* what;
  const char* reason;
};
inline constexpr trandomexclusion random_excluded_keys[] = {
    {"ctrl+q", "Exit: ends the program"},
    {"alt+x", "Exit: ends the program"},
    {"alt+F4", "Exit: ends the program"},
    {"ctrl+alt+BackSpace", "ends a real X server"},
};
// Menu picks left out. File's last item is Exit: the File menu is walked with at most
// random_file_menu_downs Down strokes, which stop short of it in every state of the menu (it has no
// hot letter, so letters never reach it), and so is the menu that Right opens (after the last title
// it is File again). A menu that one action leaves open can still be walked onto Exit by the keys of
// the next; the session then logs the end and starts the program again.
inline constexpr int random_file_menu_downs = 5;
// Left out by the session's environment rather than by the generator (random_session.h): the
// desktop's opener, its wallpaper tools and the native file dialogs are not on the program's PATH
// (they start other programs, change the user's desktop, or wait for a window outside the
// program); the scanner library loads no backend (it probes the machine's ports); the printing
// system's client finds no server (a print would reach the machine's printers); the file system
// is read-only outside the session's folder (the file selector renames, removes and overwrites).
// The online services need addresses the shipped settings leave empty, so they stay grey.

inline bool random_key_excluded(const std::string& spec) {
  for (const trandomexclusion& e : random_excluded_keys)
    if (spec == e.what) return true;
  return false;
}

// ---- The generator ----

// The keys a stroke is drawn from: tool letters and digits, the function keys, the keys dialogs,
// lists and the canvas take.
inline const std::vector<std::string>& random_key_names() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> n;
    for (char c = 'a'; c <= 'z'; ++c) n.emplace_back(1, c);
    for (char c = '0'; c <= '9'; ++c) n.emplace_back(1, c);
    for (int f = 1; f <= 12; ++f) n.push_back("F" + std::to_string(f));
    for (const char* k : {"Escape", "Return", "Tab", "space", "BackSpace", "Delete", "Insert", "Home", "End", "Prior",
                          "Next", "Up", "Down", "Left", "Right", "minus", "equal", "bracketleft", "bracketright",
                          "comma", "period", "slash", "KP_Add", "KP_Subtract"})
      n.push_back(k);
    return n;
  }();
  return names;
}

// The menu bar's hot letters (Alt+letter opens the title): File, Edit, Image, Animation, Layer,
// Effects, Select, Settings, Window, Help, Bug report.
inline constexpr char random_menu_letters[] = "feialcstwhu";

// A title bar found on the screen: its row and first and last columns.
struct trandomtitlebar {
  int y = 0, x1 = 0, x2 = 0;
};

class trandomgenerator {
 public:
  using tbars = std::function<std::vector<trandomtitlebar>()>;

  explicit trandomgenerator(uint64_t seed) : rng(seed) {}

  // A number in [low, high].
  int between(int low, int high) {
    if (high <= low) return low;
    return low + static_cast<int>(rng() % static_cast<uint64_t>(high - low + 1));
  }
  bool chance(int percent) { return between(1, 100) <= percent; }
  template <typename T>
  const T& pick(const std::vector<T>& from) {
    return from[static_cast<size_t>(between(0, static_cast<int>(from.size()) - 1))];
  }

  // The number of actions of the next batch, after which the session waits for the program.
  int batch_size() { return between(1, 4); }

  // The next actions for a window of the size given; bars gives the title bars the screen shows,
  // and is asked only by the kinds that move and resize windows. Most kinds give one action, a tool
  // used on the canvas two.
  std::vector<trandomaction> next(int width, int height, const tbars& bars) {
    struct tkind {
      int weight;
      std::vector<trandomaction> (trandomgenerator::*draw)(int, int, const tbars&);
    };
    static const tkind kinds[] = {
        {14, &trandomgenerator::click_anywhere},  {4, &trandomgenerator::right_click},
        {3, &trandomgenerator::double_click},     {6, &trandomgenerator::drag_anywhere},
        {6, &trandomgenerator::tool_on_canvas},   {12, &trandomgenerator::key_stroke},
        {3, &trandomgenerator::typing},           {12, &trandomgenerator::menu_pick},
        {6, &trandomgenerator::escape_or_return}, {5, &trandomgenerator::window_move},
        {2, &trandomgenerator::window_resize},    {1, &trandomgenerator::program_resize},
        {3, &trandomgenerator::wheel},            {2, &trandomgenerator::hover},
        {4, &trandomgenerator::menu_bar_click},
    };
    int total = 0;
    for (const tkind& k : kinds) total += k.weight;
    int n = between(1, total);
    for (const tkind& k : kinds) {
      if (n <= k.weight) return (this->*k.draw)(width, height, bars);
      n -= k.weight;
    }
    return {};
  }

 private:
  std::mt19937_64 rng;

  static trandomaction make(const std::string& verb, std::vector<int> points, std::vector<std::string> words,
                            int number, const std::string& why) {
    trandomaction a;
    a.verb = verb;
    a.points = std::move(points);
    a.words = std::move(words);
    a.number = number;
    a.why = why;
    return a;
  }
  int hold() { return between(30, 100); }
  // A point on the canvas's usual place: right of the Tools window, below the info bar, left of
  // the Layers and Colors windows.
  std::pair<int, int> canvas_point(int width, int height) {
    return {between(width * 12 / 100, width * 75 / 100), between(height * 10 / 100, height * 90 / 100)};
  }

  std::vector<trandomaction> click_anywhere(int w, int h, const tbars&) {
    return {make("click", {between(0, w - 1), between(0, h - 1)}, {}, hold(), "")};
  }
  std::vector<trandomaction> right_click(int w, int h, const tbars&) {
    return {make("click", {between(0, w - 1), between(0, h - 1)}, {"right"}, hold(), "")};
  }
  std::vector<trandomaction> double_click(int w, int h, const tbars&) {
    return {make("double", {between(0, w - 1), between(0, h - 1)}, {}, 0, "")};
  }
  std::vector<trandomaction> drag_anywhere(int w, int h, const tbars&) {
    return {make("drag", {between(0, w - 1), between(0, h - 1), between(0, w - 1), between(0, h - 1)}, {}, 0, "")};
  }
  // A tool taken by its letter or from the Tools window's column, then a stroke on the canvas.
  std::vector<trandomaction> tool_on_canvas(int w, int h, const tbars&) {
    trandomaction tool = chance(50)
        ? make("keys", {}, {std::string(1, static_cast<char>('a' + between(0, 25)))}, 0, "tool letter")
        : make("click", {between(2, 60), between(45, std::min(h - 1, 420))}, {}, hold(), "tool button");
    std::vector<int> points;
    for (int i = between(2, 5); i > 0; --i) {
      const auto [x, y] = canvas_point(w, h);
      points.push_back(x);
      points.push_back(y);
    }
    // A key typed and a right click while the button is still held: the tools sleep through the one
    // and are cancelled by the other.
    std::vector<std::string> extras;
    if (chance(15)) extras.push_back("key=" + pick(random_key_names()));
    if (chance(15)) extras.push_back("right");
    return {tool, make("drag", points, extras, 0, "tool on the canvas")};
  }
  std::string modifiers() {
    const int n = between(1, 100);
    if (n <= 50) return "";
    if (n <= 70) return "ctrl+";
    if (n <= 80) return "shift+";
    if (n <= 88) return "ctrl+shift+";
    if (n <= 95) return "alt+";
    if (n <= 98) return "ctrl+alt+";
    return "alt+shift+";
  }
  std::string stroke() {
    for (;;) {
      const std::string spec = modifiers() + pick(random_key_names());
      if (!random_key_excluded(spec)) return spec;
    }
  }
  std::vector<trandomaction> key_stroke(int, int, const tbars&) {
    return {make("keys", {}, {stroke()}, 0, "")};
  }
  std::vector<trandomaction> typing(int, int, const tbars&) {
    static const std::string letters = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::string word;
    for (int i = between(1, 6); i > 0; --i) word += letters[static_cast<size_t>(between(0, 35))];
    return {make("type", {}, {word}, 0, "")};
  }
  // Alt and a title's letter open its menu; then a walk down its items into a submenu or onto an
  // item, or an item's hot letter (which opens a submenu, where a further letter may choose).
  std::vector<trandomaction> menu_pick(int, int, const tbars&) {
    const char title = random_menu_letters[between(0, static_cast<int>(sizeof random_menu_letters) - 2)];
    std::vector<std::string> keys = {std::string("alt+") + title};
    const int downs_limit = title == 'f' ? random_file_menu_downs : 25;
    if (chance(50)) {
      for (int i = between(1, downs_limit); i > 0; --i) keys.push_back("Down");
      // Right opens the submenu under the item, or the next title's menu: after the last title that
      // is File again, so the walk goes on no further than File's.
      if (chance(30)) {
        keys.push_back("Right");
        for (int i = between(0, random_file_menu_downs - 1); i > 0; --i) keys.push_back("Down");
      }
      keys.push_back("Return");
    } else {
      for (int i = between(1, 2); i > 0; --i) keys.push_back(std::string(1, static_cast<char>('a' + between(0, 25))));
    }
    return {make("keys", {}, keys, 0, "menu pick")};
  }
  std::vector<trandomaction> menu_bar_click(int w, int, const tbars&) {
    return {make("click", {between(0, std::min(w - 1, 560)), between(1, 17)}, {}, hold(), "menu bar")};
  }
  std::vector<trandomaction> escape_or_return(int, int, const tbars&) {
    return {make("keys", {}, {chance(65) ? "Escape" : "Return"}, 0, "")};
  }
  // A window dragged by its title bar, when the screen shows one.
  std::vector<trandomaction> window_move(int w, int h, const tbars& bars) {
    const std::vector<trandomtitlebar> shown = bars();
    if (shown.empty()) return drag_anywhere(w, h, bars);
    const trandomtitlebar& bar = pick(shown);
    const int x = between(bar.x1, bar.x2), y = bar.y + 3;
    return {make("drag", {x, y, x + between(-300, 300), y + between(-200, 300)}, {}, 0, "window move")};
  }
  // A window's lower right corner dragged: the title bar gives its right edge, its height is guessed.
  std::vector<trandomaction> window_resize(int w, int h, const tbars& bars) {
    const std::vector<trandomtitlebar> shown = bars();
    if (shown.empty()) return drag_anywhere(w, h, bars);
    const trandomtitlebar& bar = pick(shown);
    const int x = bar.x2 + between(0, 4), y = bar.y + between(40, 400);
    return {make("drag", {x, y, x + between(-200, 300), y + between(-200, 300)}, {}, 0, "window resize")};
  }
  std::vector<trandomaction> program_resize(int, int, const tbars&) {
    // Mostly usable sizes, now and then a tiny one.
    if (chance(15)) return {make("resize", {between(1, 200), between(1, 120)}, {}, 0, "")};
    return {make("resize", {between(640, 1280), between(480, 1000)}, {}, 0, "")};
  }
  std::vector<trandomaction> wheel(int w, int h, const tbars&) {
    return {make("wheel", {between(0, w - 1), between(0, h - 1)}, {chance(50) ? "up" : "down"}, between(1, 5), "")};
  }
  std::vector<trandomaction> hover(int w, int h, const tbars&) {
    return {make("hover", {between(0, w - 1), between(0, h - 1)}, {}, 0, "")};
  }
};

// The title bars of the program's picture (RGB rows): runs of title blue at least 60 pixels long,
// one per window (the first row of each run found).
inline std::vector<trandomtitlebar> random_title_bars(const std::vector<uint8_t>& rgb, int width, int height) {
  std::vector<trandomtitlebar> bars;
  auto blue = [&](int x, int y) {
    const uint8_t* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
    return p[2] > p[0] + 100 && p[2] > 150;
  };
  for (int y = 19; y < height - 19; ++y) {
    int run = 0;
    for (int x = 0; x <= width; ++x) {
      if (x < width && blue(x, y)) {
        ++run;
        continue;
      }
      if (run >= 60) {
        const int x1 = x - run, x2 = x - 1;
        bool known = false;
        for (const trandomtitlebar& b : bars) known |= b.x1 == x1 && b.x2 == x2 && y - b.y < 20;
        if (!known) bars.push_back({y, x1, x2});
      }
      run = 0;
    }
  }
  return bars;
}
