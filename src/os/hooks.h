// Calling hooks. A hook is a plain procedure variable that a lower unit declares and a higher unit's
// set-up fills; until then it is null and a call does nothing. Every call of a hook goes through
// these two helpers, so an unset hook can never be called by mistake:
//   call_hook(redraw_top_bar_hook);                 nothing when unset
//   call_hook_or(0, brushfx_count_hook);            the fallback when unset
//   call_hook_else(drop_finish, drop_callback_hook, drop);  the default routine when unset
#pragma once
#include <utility>

// Runs the hook with its arguments when it is set; a result is not wanted.
template <class R, class... P, class... A>
inline void call_hook(R (*hook)(P...), A&&... args) {
  if (hook) hook(std::forward<A>(args)...);
}

// The hook's result when it is set, else the fallback (converted to the hook's result type).
template <class F, class R, class... P, class... A>
inline R call_hook_or(F&& fallback, R (*hook)(P...), A&&... args) {
  if (hook) return hook(std::forward<A>(args)...);
  return static_cast<R>(std::forward<F>(fallback));
}

// Runs the hook with its arguments when it is set, else the default routine with the same
// arguments: where nobody has taken a job over yet, the lower unit does it itself. The result is
// the one of whichever ran (converted to the hook's result type).
template <class D, class R, class... P, class... A>
inline R call_hook_else(D&& default_routine, R (*hook)(P...), A&&... args) {
  if (hook) return hook(std::forward<A>(args)...);
  return static_cast<R>(std::forward<D>(default_routine)(std::forward<A>(args)...));
}
