// Giving back what the windows still hold when the program ends (or a test's desktop goes): the
// windows that save something are closed by their owners first. GUI thread only.
#pragma once

// Frees what every window still holds (its object stream, the block its owner attached, its tip)
// and empties the table, without drawing or calling any window's procedures.
void free_all_windows();
