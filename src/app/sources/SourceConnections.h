// What a label's sources need of the parts built elsewhere: the data-set library, the Google
// Sheets download and the data panel's caches and message line. Each is an interface of its own,
// filled when its subsystem is wired.
#pragma once

#include "core/json/Json.h"

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Tamsel {

class TableData;

// The data-set library as the sources use it.
class SourceLibrary {
public:
    using Json = Orvane::Core::Json;

    virtual ~SourceLibrary() = default;

    // The index items ({id, name, file, sourcePath, sha256}) in index order, as one snapshot.
    virtual std::shared_ptr<const std::vector<Json>> Items() const = 0;
    // The table stored over the item's data set (or as a new one); its index item. Fails with the
    // library's invalid-data texts.
    virtual Json Put(const TableData& table, const std::string& sourcePath, const std::string& name,
        const std::optional<Json>& item) = 0;

protected:
    SourceLibrary() = default;
    SourceLibrary(const SourceLibrary&) = default;
    SourceLibrary& operator=(const SourceLibrary&) = default;
};

// Google Sheets links and their CSV exports.
class GoogleSheetsSource {
public:
    virtual ~GoogleSheetsSource() = default;

    // An absolute "https" link to a sheet of the Google Sheets host.
    virtual bool IsLink(const std::string& text) const = 0;
    // The bytes of the sheet's CSV export; input/output and invalid-data failures with user text.
    virtual QCoro::Task<std::vector<unsigned char>> Download(std::string link) = 0;

protected:
    GoogleSheetsSource() = default;
    GoogleSheetsSource(const GoogleSheetsSource&) = default;
    GoogleSheetsSource& operator=(const GoogleSheetsSource&) = default;
};

// The data panel's state that a change of sources resets, and its message line.
class DataPanelHooks {
public:
    virtual ~DataPanelHooks() = default;

    // Shown in the panel's message line for 6 seconds.
    virtual void ShowDataMessage(const std::string& text) = 0;
    // The last table read for the panel, with its key.
    virtual void ForgetTable() = 0;
    // The built signatures of the panel and of the data cards, and the chosen-row state.
    virtual void ForgetState() = 0;
    // The label's data row back at the first.
    virtual void ShowFirstRow(const std::string& documentId) = 0;
    virtual void RefreshDataPanel() = 0;
    // The data cards built again, their signature cleared first.
    virtual void RefreshDataCards() = 0;

protected:
    DataPanelHooks() = default;
    DataPanelHooks(const DataPanelHooks&) = default;
    DataPanelHooks& operator=(const DataPanelHooks&) = default;
};

}
