#!/usr/bin/env bash
# The check of the loops that wait on the pointer. A loop whose condition reads a mouse button, or
# that leaves on an if that reads one (a drag, a press held on a control, a wait for a release or
# for a click), takes no keys: it pumps with processmessages_for_pointer, waits with the waits of
# gui/windows/mouse.h, or polls with mouse_button when it steps on the clock. A plain pump
# (processmessages, poll_messages) anywhere in such a loop (its condition, a for loop's header, its
# body) does not wait while a key is queued, so a key typed during the drag keeps the loop turning
# round at full speed. ALLOWED names the loops that read keys themselves and so pump plainly on
# purpose, each by its file and function with the reason; an entry that matches no such loop is a
# fault of the list. A loop is read from its own text: a pump or a button read inside a function it
# calls is not seen (the main loop's and the layer rotation's passes are such functions).
#
#   check_pointer_waits.sh [ROOT]   checks ROOT/src (default: the repository), lists every fault, exit 1
set -euo pipefail

# "file function: reason", one function a line (the entry covers every such loop of it).
ALLOWED=(
  "gui/interaction/modal_run.cpp run_window: a dialog reads its keys (Enter, Esc, the arrows, its fields' text)"
  "gui/shell/question_box.cpp run_question_box: a question box reads the keys that answer it"
  "panels/windows/about_box.cpp aboutauthor: the about box closes on a key as on a click"
  "tools/text/text_edit_mode.cpp edit_loop: the text editor reads the text typed"
  "tools/text/font_previews.cpp fontpreview_popup: the font menu's sample ends on a key (it leaves the key to the menu)"
  "tools/crop/crop_tool.cpp run_frame: the crop frame reads its keys (Esc cancels it, the others are dropped)"
  "adjust/tones/levels_dialog.cpp levels_drag: the levels drag reads the keys typed meanwhile and drops them"
  "adjust/tones/curves_dialog.cpp curves_point_press: the curves drag reads the keys typed meanwhile and drops them"
  "adjust/color/replace_color.cpp pick_screen_color: the pick from the screen reads the keys typed meanwhile and drops them"
  "render/canvas/view_zoom.cpp wait_for_left_press: the zoom key's wait for a press reads the key's release and drops keys"
  "app/dialogs/brush_popup.cpp press_pressure_test: the pressure test polls at full speed, the pen's pressure read by every pass"
)

root="${1:-$(cd "$(dirname "$0")/.." && pwd)}"
src="$root/src"
[ -d "$src" ] || { echo "check_pointer_waits: no folder $src" >&2; exit 2; }

readers='mouse_left|mouse_right|mouse_middle|mouse_button|mouse_button_throttled|read_button_state|take_click'
cd "$src"
# Only files that name a button reader can hold such a loop.
mapfile -t files < <(grep -rlE --include='*.h' --include='*.cpp' --include='*.c' "\\b($readers)\\b" . |
  sed 's|^\./||' | sort)
allowed="$(printf '%s\n' "${ALLOWED[@]}")"
awk -v readers="$readers" -v allowed="$allowed" '
  BEGIN {
    n = split(readers, r, "|")
    for (i = 1; i <= n; ++i) reader[r[i]] = 1
    # The variables are read as they are, the functions only where they are called.
    variable["mouse_left"] = variable["mouse_right"] = variable["mouse_middle"] = 1
    a = split(allowed, lines, "\n")
    for (i = 1; i <= a; ++i) {
      if (lines[i] == "") continue
      split(lines[i], words, " ")
      key = words[1] " " substr(words[2], 1, length(words[2]) - 1)
      allow[key] = 1
    }
  }
  FNR == 1 && NR > 1 { check_file() }
  { text[FNR] = $0; count = FNR; file = FILENAME }
  END { if (NR > 0) check_file(); report_unused(); exit bad }

  # ---- The file as tokens: comments, literals and preprocessor lines left out ----
  function tokenize(   i, j, line, c, c2, clean, in_comment, in_literal, quote, directive, rest) {
    tokens = 0
    in_comment = 0; directive = 0
    for (i = 1; i <= count; ++i) {
      line = text[i]; clean = ""
      if (!in_comment && (directive || line ~ /^[ \t]*#/)) {
        directive = (line ~ /\\$/)
        continue
      }
      in_literal = 0
      for (j = 1; j <= length(line); ++j) {
        c = substr(line, j, 1); c2 = substr(line, j, 2)
        if (in_comment) {
          if (c2 == "*/") { in_comment = 0; ++j }
          c = " "
        } else if (in_literal) {
          if (c == "\\") ++j
          else if (c == quote) in_literal = 0
          c = " "
        } else if (c2 == "//") {
          break
        } else if (c2 == "/*") {
          in_comment = 1; ++j; c = " "
        } else if (c == "\"" || (c == "\x27" && substr(line, j - 1, 1) !~ /[0-9A-Fa-f]/)) {
          # A quote after a digit is a digit separator, not a character literal.
          in_literal = 1; quote = c; c = " "
        }
        clean = clean c
      }
      rest = clean
      while (match(rest, /[A-Za-z_][A-Za-z0-9_]*|::|->|[^ \t]/)) {
        tok[++tokens] = substr(rest, RSTART, RLENGTH); at[tokens] = i
        rest = substr(rest, RSTART + RLENGTH)
      }
    }
    tok[tokens + 1] = ""
  }

  # The index of the bracket that closes the one at i (its last token when it is never closed).
  function closing(i,   depth, open, shut) {
    open = tok[i]; shut = (open == "(") ? ")" : (open == "{") ? "}" : "]"
    depth = 0
    for (; i <= tokens; ++i) {
      if (tok[i] == open) ++depth
      else if (tok[i] == shut && --depth == 0) return i
    }
    return tokens
  }

  # The last token of the statement that begins at i.
  function statement_end(i,   e) {
    if (tok[i] == "{") return closing(i)
    if (tok[i] == "if" || tok[i] == "while" || tok[i] == "for" || tok[i] == "switch") {
      e = statement_end(closing(i + 1) + 1)
      if (tok[i] == "if" && tok[e + 1] == "else") e = statement_end(e + 2)
      return e
    }
    if (tok[i] == "do") {
      e = statement_end(i + 1)
      return closing(e + 2) + 1
    }
    for (; i <= tokens && tok[i] != ";"; ++i)
      if (tok[i] == "(" || tok[i] == "{" || tok[i] == "[") i = closing(i)
    return i
  }

  # The function each token lies in: a brace opened where no function is open and after a closed
  # parameter list opens one; its name is the first name of the header called like a function.
  function name_functions(   i, j, depth, start, kind, fdepth, current, name, angle) {
    depth = 0; start = 1; fdepth = 0; current = ""
    for (i = 1; i <= tokens; ++i) {
      owner[i] = current
      if (tok[i] == "{") {
        ++depth
        if (!fdepth) {
          # A template header first: its parameters say "class" too.
          j = start
          if (tok[j] == "template")
            for (angle = 0; j < i; ++j) {
              if (tok[j] == "<") ++angle
              else if (tok[j] == ">" && --angle == 0) { ++j; break }
            }
          kind = "scope"
          for (; j < i; ++j) {
            if (tok[j] == "=" || tok[j] == "namespace" || tok[j] == "struct" || tok[j] == "class" ||
                tok[j] == "enum" || tok[j] == "union") break
            if (tok[j] == "(") { kind = "function"; break }
          }
          if (kind == "function") {
            name = ""
            for (j = start; j < i; ++j)
              if (tok[j] ~ /^[A-Za-z_~]/ && tok[j + 1] == "(") { name = tok[j]; break }
            while (j - 2 >= start && tok[j - 1] == "::") { name = tok[j - 2] "::" name; j -= 2 }
            fdepth = depth; current = name
          }
        }
        start = i + 1
      } else if (tok[i] == "}") {
        if (depth == fdepth) { fdepth = 0; current = "" }
        --depth; start = i + 1
      } else if (tok[i] == ";") {
        start = i + 1
      }
    }
  }

  function reads_button(from, to,   i) {
    for (i = from; i <= to; ++i)
      if (tok[i] in reader && ((tok[i] in variable) || tok[i + 1] == "(")) return 1
    return 0
  }
  # The first plain pump called between the two tokens, "" when none.
  function plain_pump(from, to,   i) {
    for (i = from; i <= to; ++i)
      if ((tok[i] == "processmessages" || tok[i] == "poll_messages") && tok[i + 1] == "(" && tok[i + 2] == ")")
        return tok[i] "()"
    return ""
  }

  # A jump out of the loop between the two tokens: a return, or a break that is not a nested
  # loop'"'"'s or switch'"'"'s.
  function exits(from, to,   i) {
    for (i = from; i <= to; ++i) {
      if (tok[i] == "while" || tok[i] == "for" || tok[i] == "do" || tok[i] == "switch") i = statement_end(i)
      else if (tok[i] == "break" || tok[i] == "return") return 1
    }
    return 0
  }
  # The body ends the loop on a button: an if that reads one and jumps out (nested loops are judged
  # on their own).
  function exits_on_button(from, to,   i, shut) {
    for (i = from; i <= to; ++i) {
      if (tok[i] == "while" || tok[i] == "for" || tok[i] == "do" || tok[i] == "switch") {
        i = statement_end(i)
      } else if (tok[i] == "if" && tok[i + 1] == "(") {
        shut = closing(i + 1)
        if (reads_button(i + 1, shut) && exits(shut + 1, statement_end(i))) return 1
      }
    }
    return 0
  }

  # A loop from token first to token last, its condition (a for loop'"'"'s whole header) between
  # cond_from and cond_to, its body between body_from and body_to.
  function judge(first, last, cond_from, cond_to, body_from, body_to,   pump, key) {
    if (!reads_button(cond_from, cond_to) && !exits_on_button(body_from, body_to)) return
    pump = plain_pump(first, last)
    if (pump == "") return
    key = file " " owner[first]
    if (key in allow) { used[key] = 1; return }
    print "src/" file ":" at[first] ": " owner[first] ": a loop waiting on a button pumps with " pump \
          ", not processmessages_for_pointer() or a wait of gui/windows/mouse.h"
    bad = 1
  }

  function check_file(   i, open, shut, body_end) {
    tokenize()
    name_functions()
    delete tail_of_do
    for (i = 1; i <= tokens; ++i) {
      if (tok[i] == "do") {
        body_end = statement_end(i + 1)
        if (tok[body_end + 1] != "while") continue
        tail_of_do[body_end + 1] = 1
        open = body_end + 2; shut = closing(open)
        judge(i, shut, open, shut, i + 1, body_end)
      } else if ((tok[i] == "while" || tok[i] == "for") && tok[i + 1] == "(" && !(i in tail_of_do)) {
        open = i + 1; shut = closing(open); body_end = statement_end(shut + 1)
        judge(i, body_end, open, shut, shut + 1, body_end)
      }
    }
    for (i = 1; i <= tokens; ++i) { delete tok[i]; delete at[i]; delete owner[i] }
    for (i = 1; i <= count; ++i) delete text[i]
  }

  function report_unused(   key) {
    for (key in allow)
      if (!(key in used)) {
        print "ALLOWED names " key ", where no loop waiting on a button pumps plainly"
        bad = 1
      }
  }
' "${files[@]}" || {
  echo "check_pointer_waits: loops waiting on a button with a plain pump (ALLOWED lists the loops that read keys)" >&2
  exit 1
}
echo "check_pointer_waits: ${#files[@]} files read a button, no loop waiting on one pumps plainly but the ${#ALLOWED[@]} allowed"
