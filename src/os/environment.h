// The process environment: variables that libraries started later read, such as the
// media layer's window position.
#pragma once

// Sets name=value in the process environment. The overwrite argument is ignored: an existing
// variable is always replaced (as putenv did). False for a nil or empty name, a name
// holding '=', a nil value, or when the environment cannot grow.
bool set_environment_variable(const char* name, const char* value, int overwrite);
