// The XDND drag-and-drop protocol (version 5), target side, on the program's window: another
// program drags files over it (XdndEnter, XdndPosition), we answer whether we take them
// (XdndStatus: only drags that offer text/uri-list, as a copy), and on XdndDrop we read the
// text/uri-list in the background through the event routing, report the files as a drop
// (dropped_files.h) and tell the source we are done (XdndFinished). Switched on by
// enable_drop_files. GUI thread only.
#pragma once
#include <X11/Xlib.h>

#include <cstdint>

// The protocol version we speak; older sources than version 3 are ignored.
constexpr int32_t xdnd_version = 5;
constexpr int32_t xdnd_oldest_version = 3;

// The protocol's client messages to the program's windows; true when the event was one of them.
// Registered at the event pump's routing point by enable_drop_files.
bool xdnd_event(const XEvent& ev);
