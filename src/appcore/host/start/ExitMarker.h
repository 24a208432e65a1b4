// The file "last-exit" beside the recovery files: how the last run that wrote them ended, and
// whether the process it names as running is in fact another live copy of this program.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace Tamsel::ExitMarker {

// "last-exit" in the sessions folder.
std::string PathIn(const std::string& sessions);

// The marker's text with surrounding white space removed; empty when the file is missing or
// cannot be read.
std::string Read(const std::string& sessions);

// Creates the folder when needed and replaces the marker whole, so that a crash mid-write leaves
// the old one. File failures pass to the caller.
void Write(const std::string& sessions, const std::string& text);

// "running " and this process's id.
std::string RunningText();

// The id of "running <id>": exactly two parts at single spaces, the second a 32-bit integer with
// white space and a sign allowed around it; none for any other text.
std::optional<std::int32_t> RunningId(const std::string& marker);

// The marker names a process other than this one that is alive and is the copy of this program
// that instance.json records (its name and start as recorded). A failure to look it up is false.
bool OtherCopy(const std::string& marker);

}
