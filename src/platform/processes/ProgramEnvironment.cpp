/*
 * Prepares what exec-style calls take: one function merges overrides into the current environment
 * as "name=value" texts, the other points into finished texts without copying them.
 */
#include "platform/processes/ProgramEnvironment.h"

#include <string_view>

// environ: declared here with _GNU_SOURCE, which g++ always defines.
#include <unistd.h>

namespace Orvane::Platform {

std::vector<std::string> ChildEnvironment(const std::vector<std::pair<std::string, std::string>>& overrides)
{
    std::vector<std::string> variables;
    for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
        const std::string_view text(*entry);
        const std::string_view name = text.substr(0, text.find('='));
        bool replaced = false;
        for (const auto& [overrideName, value] : overrides) {
            replaced = replaced || name == overrideName;
        }
        // With PATH=/bin inherited and PATH overridden to /opt, the inherited entry is dropped
        // here and PATH=/opt appended below, so the child does not see both.
        if (!replaced) {
            variables.emplace_back(text);
        }
    }
    for (const auto& [name, value] : overrides) {
        variables.push_back(name + "=" + value);
    }
    return variables;
}

std::vector<char*> NullEndedPointers(std::vector<std::string>& texts)
{
    std::vector<char*> pointers;
    pointers.reserve(texts.size() + 1);
    for (std::string& text : texts) {
        pointers.push_back(text.data());
    }
    pointers.push_back(nullptr);
    return pointers;
}

}
