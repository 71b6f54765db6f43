// The bug report window: where to report a fault (the maker's bug tracker, opened by "Report")
// and what a report should hold: the program's version, the operating system, and the error
// console's file with the one of the run before. GUI thread only.
#pragma once
#include <cstdint>
#include <string>

extern int32_t bugreport_window;  // 0 while closed

// The bug tracker: "WebSite" + "/bugs" when "WebSite" is an https address, else empty ("Report"
// is then greyed).
std::string bug_tracker_address();
// "Linux <version> build <build> for x86_64".
std::string program_version_text();
// Opens the window; nothing while it is open.
void report_bug();
void close_bug_report();
