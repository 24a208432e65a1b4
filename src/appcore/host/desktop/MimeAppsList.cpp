// The per-user choice of default applications, edited for one key only.
#include "appcore/host/desktop/MimeAppsList.h"

#include <optional>
#include <vector>

namespace Tamsel::MimeAppsList {

namespace {

constexpr std::string_view DefaultGroup = "[Default Applications]";

std::string_view Trimmed(std::string_view text)
{
    const std::size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

bool IsGroupHeader(std::string_view line)
{
    return Trimmed(line).starts_with('[');
}

// The key of an entry line; empty for comments, blank lines and lines without "=".
std::string_view KeyOf(std::string_view line)
{
    const std::string_view trimmed = Trimmed(line);
    const std::size_t equals = trimmed.find('=');
    if (trimmed.starts_with('#') || equals == std::string_view::npos) {
        return {};
    }
    return Trimmed(trimmed.substr(0, equals));
}

std::vector<std::string_view> Lines(std::string_view text)
{
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        lines.push_back(text.substr(0, end));
        text = end == std::string_view::npos ? std::string_view {} : text.substr(end + 1);
    }
    return lines;
}

}

std::string WithDefault(std::string_view text, std::string_view type, std::string_view desktopFile)
{
    const std::string entry = std::string(type) + "=" + std::string(desktopFile);
    std::vector<std::string> lines;
    bool inDefaults = false;
    int defaultGroups = 0;
    bool placed = false;
    // Where a missing entry goes: after the last entry of the first default group.
    std::optional<std::size_t> insertAt;
    for (const std::string_view line : Lines(text)) {
        if (IsGroupHeader(line)) {
            inDefaults = Trimmed(line) == DefaultGroup;
            defaultGroups += inDefaults ? 1 : 0;
            lines.emplace_back(line);
            if (inDefaults && defaultGroups == 1) {
                insertAt = lines.size();
            }
            continue;
        }
        if (inDefaults && KeyOf(line) == type) {
            // A second entry of the key would be read instead of ours by some readers: only ours stays.
            if (!placed) {
                lines.push_back(entry);
                placed = true;
            }
            continue;
        }
        lines.emplace_back(line);
        if (inDefaults && defaultGroups == 1 && !Trimmed(line).empty()) {
            insertAt = lines.size();
        }
    }
    if (!placed && insertAt) {
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(*insertAt), entry);
    } else if (!placed) {
        if (!lines.empty() && !Trimmed(lines.back()).empty()) {
            lines.emplace_back();
        }
        lines.emplace_back(DefaultGroup);
        lines.push_back(entry);
    }
    std::string result;
    for (const std::string& line : lines) {
        result += line + "\n";
    }
    return result;
}

}
