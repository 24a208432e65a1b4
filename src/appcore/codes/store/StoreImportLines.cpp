// The small rules the store's operations share: a code file's line, a journal line.
#include "appcore/codes/store/HonestCodeStore.h"

#include "appcore/codes/store/StoreRecords.h"

namespace Tamsel {

std::string HonestCodeStore::CodeLine(std::string_view line)
{
    // Only carriage returns: blanks belong to the code, and the rules judge them.
    while (line.starts_with('\r')) {
        line.remove_prefix(1);
    }
    while (line.ends_with('\r')) {
        line.remove_suffix(1);
    }
    if (line.size() < 2 || !line.starts_with('"') || !line.ends_with('"')) {
        return std::string(line);
    }
    const std::string_view inner = line.substr(1, line.size() - 2);
    std::string text;
    text.reserve(inner.size());
    for (std::size_t i = 0; i < inner.size(); ++i) {
        text.push_back(inner[i]);
        if (inner[i] == '"' && i + 1 < inner.size() && inner[i + 1] == '"') {
            ++i;
        }
    }
    return text;
}

void HonestCodeStore::Log(Data& content, std::string text)
{
    content.Journal.push_back({OffsetDateTime::Now(), std::move(text)});
}

}
