// The column widths the user chose for the program's lists, kept across runs in list-columns.json.
#pragma once

#include "core/json/Json.h"

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace Tamsel {

class InterfaceStyles;

// One JSON object: each member a list's key and the widths of its columns (a one-element array
// for a single remembered column). The file is read once, at the first use, and every change
// writes the whole document. A file that cannot be read counts as empty; it is set aside beside
// itself (".unreadable-" and a GUID) before the first change is written, and when that fails it is
// left in place and nothing is written this run. Safe from any thread.
class ListColumnWidths {
public:
    // A file of this size or more is not read; the written text stays within it.
    static constexpr std::int32_t ByteLimit = 1048576;

    explicit ListColumnWidths(std::string path);
    ListColumnWidths(const ListColumnWidths&) = delete;
    ListColumnWidths& operator=(const ListColumnWidths&) = delete;

    // The process's one document of "list-columns.json" beside the style service's appearance
    // profile (else beside its default place).
    static ListColumnWidths& Beside(const InterfaceStyles& styles);

    const std::string& Path() const noexcept { return path_; }

    // The key's array as numbers (anything else in it as 0); none when the key is absent or holds
    // no array.
    std::optional<std::vector<double>> Remembered(const std::string& key);
    // Replaces the key's widths and writes the file. A failure to write leaves the widths in
    // effect for this run and goes to the fault log.
    void Remember(const std::string& key, const std::vector<double>& widths);

private:
    // Under lock_.
    void Load();
    bool SetDamagedFileAside();
    void Write();

    std::mutex lock_;
    const std::string path_;
    std::optional<Orvane::Core::Json> document_;
    // The file was there but could not be taken as a document.
    bool damaged_ = false;
};

}
