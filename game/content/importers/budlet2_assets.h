#pragma once
// Where the user's extracted data of the second game lies: the path of its creature archive, the
// marker of that data and the archive the models are converted from.
#include <filesystem>

namespace ambrel {

// The archive's path below the first candidate folder that holds it (AMBREL_BUDLET2_DIR, the
// "budlet2_dir" key file, "../budlet2", "budlet2"), in either layout; empty when none does.
// Prints nothing and never throws for a missing or unreadable folder.
std::filesystem::path findBudlet2Assets();

}  // namespace ambrel
