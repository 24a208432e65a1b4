// The recent documents: the list of the last opened or saved labels, newest first, and when each
// was last opened, kept in two profile files. The home window holds one store; while none exists
// the workspace and the File menu use the static operations on the stored list.
#pragma once

#include "appcore/hostjson/HostRecords.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Tamsel {

// UI thread only. Paths are compared exactly, as Linux names files: two paths that differ in
// letter case are two documents.
class RecentDocuments {
public:
    using Clock = std::function<std::chrono::system_clock::time_point()>;
    // Document path → seconds since 1970-01-01 UTC, milliseconds as the fraction.
    using OpenDates = std::map<std::string, double>;

    static constexpr std::string_view ListFile = "recent-documents.json";
    static constexpr std::string_view DatesFile = "recent-open-dates.json";
    static constexpr std::int32_t ListByteLimit = 65'536;
    static constexpr std::int32_t DatesByteLimit = 4'194'304;
    static constexpr std::size_t MaxEntries = 12;

    static constexpr std::string_view Unavailable = "Список недавних документов недоступен.\nПерезапустите программу.";
    static constexpr std::string_view NotUpdated = "Не удалось обновить список недавних документов.\nПерезапустите программу.";
    static constexpr std::string_view TooLarge = "Список недавних документов слишком велик";
    // Said once when a damaged file was set aside and its list started empty.
    static constexpr std::string_view StartedAfresh
        = "Список недавних документов был повреждён и начат заново. Повреждённый файл сохранён рядом с новым.";

    // The list stored in the bytes of recent-documents.json: HostJsonError for JSON that breaks
    // the strict rules, InvalidDataError for a list that is not valid (null, more than 12 entries,
    // an id that is no GUID, a path that is not absolute or holds a control character, an id twice).
    static Recents ParseHistory(std::string_view bytes);
    // The folder's stored list; empty when there is none or it cannot be used.
    static Recents ReadClosed(const std::string& profileFolder);
    // Puts the document first in the stored list while no home window exists; a damaged list is
    // set aside and started empty, and then true is returned so that the caller says so once.
    // Other failures end it silently with nothing written. A path the list cannot hold and read
    // back (RecentFiles::Storable) is not remembered.
    static bool RememberClosed(const std::string& profileFolder, const std::string& path);
    // The File menu's pairs of id and title (the file name without its extension), in list order.
    static std::vector<std::pair<std::string, std::string>> MenuRecents(const Recents& list);

    RecentDocuments(std::string profileFolder, Clock clock);

    // Fills the list and the opening times from the two files, once, as the home window is built.
    void LoadHistory();
    // Puts the document first with the time now and writes both files; a path they cannot hold and
    // read back (RecentFiles::Storable) is not remembered.
    void Remember(const std::string& path);
    void Persist();
    // Removes the entry and its time; when it was the selected one, the new selection is the
    // nearest entry whose file exists, after it first, then before it.
    std::optional<std::string> Remove(const std::string& id, const std::optional<std::string>& selectedId);
    void Clear();
    std::optional<std::chrono::system_clock::time_point> OpenedAt(const std::string& path) const;

    const Recents& List() const noexcept { return list_; }
    const OpenDates& Dates() const noexcept { return dates_; }
    // Cleared by the first failure of loading or writing; nothing changes the list or the files
    // after that, and Error() is the text the home window shows.
    bool Usable() const noexcept { return usable_; }
    const std::string& Error() const noexcept { return error_; }
    // StartedAfresh once after a damaged file was set aside, then none.
    std::optional<std::string> TakeNotice();

private:
    std::string ListPath() const;
    std::string DatesPath() const;
    void Fail(std::string_view text);

    std::string folder_;
    Clock clock_;
    Recents list_;
    OpenDates dates_;
    bool usable_ = true;
    std::string error_;
    bool setAside_ = false;
};

}
