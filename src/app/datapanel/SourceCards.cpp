// Source names and cards, tables described through a cache keyed by their file's state.
#include "datapanel/SourceCards.h"

#include "appcore/datapanel/Thousands.h"
#include "appcore/host/faults/ExpectedFailure.h"
#include "appcore/sources/SourceTimes.h"
#include "localization/CountWords.h"
#include "localization/R.h"
#include "platform/files/FileSystem.h"
#include "sources/LabelSources.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <optional>

namespace Tamsel {
namespace {

using Orvane::Core::Json;

// The entry's member as text. An entry that is no object, a missing key and a value that is no
// string all give an empty string, so callers need no checks of their own.
std::string SourceCardMember(const Json& entry, const char* key)
{
    const auto found = entry.is_object() ? entry.find(key) : entry.end();
    return found != entry.end() && found->is_string() ? found->get<std::string>() : std::string();
}

}

SourceCards::SourceCards(DataLibrary& library, LabelSources& sources)
    : library_(library)
    , sources_(sources)
{
}

// The shop's own name is asked for first and its marketplace's title stands in when there is none;
// an id without a market falls through to the entry's "name", which may be empty.
std::string SourceCards::SourceName(const Json& entry)
{
    const std::string id = SourceCardMember(entry, "id");
    if (const std::shared_ptr<const MarketInfo> market = sources_.MarketOf(id)) {
        if (std::optional<std::string> own = sources_.OwnShopName(id)) {
            return *own;
        }
        return sources_.MarketTitle(market->Service);
    }
    return SourceCardMember(entry, "name");
}

// Joins the three parts with bars, so a digest "ab", 2048 bytes and a write time of 77 ticks give
// "ab|2048|77". The digest comes from the entry and the file is only asked for its status, so its
// contents are not read here.
std::string SourceCards::FileKey(const Json& entry) const
{
    const std::string id = SourceCardMember(entry, "id");
    const std::string file = SourceCardMember(entry, "file");
    // Checked before the path is put together: a file name that does not pass for this id never
    // reaches the file system.
    if (!DataLibrary::OwnedFile(file, id)) {
        return {};
    }
    try {
        const auto status = Orvane::Platform::FileSystem::Status((std::filesystem::path(library_.Folder()) / file).string());
        if (status.Kind != Orvane::Platform::FileSystem::EntryKind::File) {
            return {};
        }
        return SourceCardMember(entry, "sha256") + "|" + std::to_string(status.Size) + "|"
            + std::to_string(status.LastWrite.time_since_epoch().count());
    } catch (...) {
        // Only expected failures turn into an empty key; anything else goes on to the caller.
        if (ExpectedFailure::Is(std::current_exception())) {
            return {};
        }
        throw;
    }
}

// Looks the id up in facts_, which keeps one description per id: a new key for the same id
// overwrites the old one. An empty key is neither matched nor stored, so such an entry is
// described at every call.
DataLibrary::Metadata SourceCards::Describe(const Json& entry)
{
    const std::string id = SourceCardMember(entry, "id");
    // Taken before the description. If the file changes between the two, the result is stored
    // under the older key, and the next call finds a different key and describes the file again.
    const std::string key = FileKey(entry);
    if (const auto known = facts_.find(id); !key.empty() && known != facts_.end() && known->second.Key == key) {
        return known->second.Metadata;
    }
    // Counted before the call, so a description that throws counts as well; it leaves facts_ as it
    // was.
    ++described_;
    DataLibrary::Metadata metadata = library_.Describe(entry);
    if (!key.empty()) {
        facts_[id] = Facts {key, metadata};
    }
    return metadata;
}

// Describe runs first for shops too, so a failure there gives the error card whichever kind the
// source is. A shop's card has up to two lines, each left out when its fact is missing; a table's
// card has one.
SourceCardText SourceCards::SourceCard(const Json& entry)
{
    using PanelTexts::Thousands;
    const std::string id = SourceCardMember(entry, "id");
    try {
        const DataLibrary::Metadata metadata = Describe(entry);
        if (const std::shared_ptr<const MarketInfo> market = sources_.MarketOf(id)) {
            SourceCardText card {SourceName(entry), {}};
            if (market->Updated) {
                card.Lines.push_back("Обновлено\u00A0" + SourceTimes::Stamp(market->Updated->Instant));
            }
            if (market->Products) {
                const std::int64_t total = *market->Products;
                // The list of goods switched off may be longer than the total, so the difference
                // is held at zero: 1200 goods with 200 off give 1000, while 10 goods with 12 off
                // give 0 and not -2.
                const std::int64_t chosen = std::max<std::int64_t>(total - static_cast<std::int64_t>(market->Choice.Off.size()), 0);
                // The noun agrees with the total, which it follows in the sentence, and not with
                // the chosen number.
                card.Lines.push_back("Выбрано " + Thousands(chosen) + " из " + Thousands(total) + " "
                    + CountWords::Word(total, "товара", "товаров", "товаров"));
            }
            return card;
        }
        // A live time wins over the saved one, and with neither the epoch is used. The saved time
        // is floored because the system clock may count finer than the whole seconds that the card
        // works with.
        const std::optional<std::chrono::sys_seconds> live = sources_.LiveTime(id);
        const std::chrono::sys_seconds updated = live ? *live
            : std::chrono::floor<std::chrono::seconds>(metadata.Saved.value_or(std::chrono::system_clock::time_point {}));
        return SourceCardText {SourceName(entry),
            {std::to_string(metadata.Rows) + " " + CountWords::Word(metadata.Rows, "строка", "строки", "строк")
                + " · обновлено " + SourceTimes::When(updated)}};
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        if (!ExpectedFailure::Is(failure)) {
            throw;
        }
        // The card keeps the source's name and carries the reason as its line, so one unreadable
        // source does not stop the caller from showing the others.
        return SourceCardText {SourceName(entry), {"Не читается: " + R::Error(failure)}};
    }
}

}
