// The command line's --help and --version, the print verb's --help among them: answered on standard
// output before anything else starts, so that none opens a window, needs a display or makes a folder.
#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace Tamsel::InfoOptions {

// How the program is started: with a label document, the print verb, and these two options.
const std::string& Usage();

// "Ziver Quorin 1.0.10 (сборка 1128)".
std::string VersionLine();

// For the print verb, when "--help" stands where an option does: its usage. Otherwise, when an
// argument is "--help" or "--version" (the first of them counts): the program's usage or the
// version line. Writes it and a line break to `output` and gives the exit code 0; none when the
// arguments ask for neither.
std::optional<int> Answer(const std::vector<std::string>& arguments, std::ostream& output);

}
