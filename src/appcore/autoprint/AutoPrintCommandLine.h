// The print verb's arguments read into the order they give, or the text that refuses them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace Tamsel {

// One print as the command line orders it; the paths as given, not yet made absolute.
struct AutoPrintOrder {
    std::string Ziver;
    std::string Data;
    std::string Printer;
    std::int32_t Copies = 1;
    std::optional<std::string> JobId;

    friend bool operator==(const AutoPrintOrder&, const AutoPrintOrder&) = default;
};

namespace AutoPrintCommandLine {

inline constexpr std::int32_t CopiesLimit = 1000;
// In UTF-16 units.
inline constexpr std::size_t JobIdLimit = 256;

// The line that ends both command errors, showing a whole command.
const std::string& ExampleLine();

// What `print --help` writes: the options, the exit codes and the example line.
const std::string& Usage();
// Whether "--help" stands where an option does (after the verb at index 0, every second argument).
bool AsksForUsage(const std::vector<std::string>& arguments);

// Options and values in pairs after the verb at index 0; the later of a repeated option wins.
// Gives the order, or the finished text of a bad or incomplete command.
std::variant<AutoPrintOrder, std::string> Read(const std::vector<std::string>& arguments);

}

}
