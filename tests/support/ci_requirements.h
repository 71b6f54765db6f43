// What a test needs from outside the program (the test display, a tool or library the install
// script puts on every machine): without it the test skips on a developer's machine, but on CI
// (CI=true) the absence is a failure besides, so that a CI run that lacks it cannot pass with the
// checks that need it skipped.
#pragma once
#include <string>

// Whether this run is CI's (the environment's CI is "true").
bool on_ci();
// True when what is missing, so the caller skips; on CI the absence fails the test too, with what
// named in the failure.
bool missing_requirement(bool missing, const std::string& what);
// missing_requirement for a program found through PATH (ImageMagick's "convert", "exiftool" ...).
bool missing_tool(const std::string& program);
