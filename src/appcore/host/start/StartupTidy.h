// The tidy of runtime/temp at start: what was last written more than a day ago goes.
#pragma once

#include <chrono>

namespace Tamsel::StartupTidy {

// Deletes from runtime/temp, as of `now`: a file last written more than a day before; a folder when
// neither it nor anything below it was written within that day; a link to a file at once, whatever
// its age (the link, never its target). Links to folders stay. An entry that fails is skipped; a
// failure to reach the folder (a link on its path, for one) ends the tidy. Never throws file,
// access or coded failures.
void Run(std::chrono::system_clock::time_point now);

}
