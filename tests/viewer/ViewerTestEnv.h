// The viewer tests' environment: a QApplication on the offscreen platform, and a
// fresh registry and temporary folder for the whole run.
#pragma once

#include <string>

namespace qvtest {

// The folder that holds this run's registry, temporary folders and catalogues.
const std::string& ViewerTestDir();
// Empties the registry (a fresh installation).
void ResetRegistry();

}  // namespace qvtest
