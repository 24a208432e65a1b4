// The private "runtime" folder of the data root, where the program's value files and stores live.
#pragma once

#include <string>

namespace Tamsel::RuntimeArea {

// Whether the absolute path lies strictly inside the runtime folder. Compared exactly, as
// Paths::Checked does: on a case-sensitive file system a differently cased folder is another
// folder. Fails as Paths::Root does when the data root became a link.
bool Contains(const std::string& absolutePath);

}
