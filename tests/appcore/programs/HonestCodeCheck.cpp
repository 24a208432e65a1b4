// Not a test: judges each line of code files as the program's code rules do, so real files can be checked by hand.
// Usage: honest_code_check [--stored] [FILE...]   (standard input without a file)
// Prints per line "N: " and the canonical code (GS shown as <GS>) with its key, or "отказ: " and the
// Russian reason. Lines end at line feeds, a carriage return before one belongs to the line end, and one
// leading byte-order mark is dropped; nothing else is trimmed. --stored judges as the store reads its own codes.
#include "appcore/codes/HonestCodeRules.h"
#include "barcode/Gs1ElementStrings.h"

#include <algorithm>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace {

using Tamsel::HonestCodeRules;

std::string Judged(std::string_view line, bool stored)
{
    const HonestCodeRules::Parsed parsed = HonestCodeRules::Parse(line, stored);
    if (!parsed.Ok()) {
        return "отказ: " + parsed.Error();
    }
    return Orvane::Barcode::Gs1ElementStrings::Printable(parsed.Value().Text) + "  ключ " + parsed.Value().Key();
}

void Check(std::istream& input, bool stored)
{
    const std::string text{std::istreambuf_iterator<char>(input), std::istreambuf_iterator<char>()};
    std::string_view rest = text;
    if (rest.starts_with("\xEF\xBB\xBF")) {
        rest.remove_prefix(3);
    }
    for (std::size_t number = 1; !rest.empty(); ++number) {
        const std::size_t end = std::min(rest.find('\n'), rest.size());
        std::string_view line = rest.substr(0, end);
        rest.remove_prefix(std::min(end + 1, rest.size()));
        if (line.ends_with('\r')) {
            line.remove_suffix(1);
        }
        std::cout << number << ": " << Judged(line, stored) << "\n";
    }
}

}

int main(int argc, char** argv)
{
    bool stored = false;
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--stored") {
            stored = true;
        } else {
            files.push_back(argument);
        }
    }
    if (files.empty()) {
        Check(std::cin, stored);
        return 0;
    }
    for (const std::string& file : files) {
        std::ifstream input(file, std::ios::binary);
        if (!input) {
            std::cerr << file << ": не открывается\n";
            return 1;
        }
        if (files.size() > 1) {
            std::cout << file << ":\n";
        }
        Check(input, stored);
    }
    return 0;
}
