// The stored tables an output reads: which they are, a version that changes with any of them, their
// watched files checked again, and the one question before values stored earlier go out.
#pragma once

#include "core/json/Json.h"

#include <qcoro/qcorotask.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

class QWidget;

namespace Tamsel {

class DataPanel;
class LabelSources;
class UiContext;

// UI thread only; made for one output step over the window's parts, which outlive it.
class OutputTables {
public:
    using Ids = std::vector<std::string>;

    OutputTables(UiContext& context, LabelSources& sources, DataPanel& data);

    // The sorted distinct ids of each label's main and extra tables; labels without a record add none.
    Ids SourceIds(const std::vector<const Orvane::Core::Json*>& documents);
    // Each id, ":" and its library row's "sha256" ("" without a row), joined by "|"; "" for no ids.
    std::string Version(const Ids& ids);
    // The watched files among the ids checked once, and twice more while one is still being written.
    QCoro::Task<> Poll(Ids ids);
    // Each watched id's problem now ("" for none), as the data panel shows it.
    std::map<std::string, std::string> Problems(const Ids& ids);
    // The label's tables read again; a table with a problem asks "print-saved-table" over the owner
    // whether its stored values may go out. False when declined, when `stillCurrent` fails after a
    // wait, or when a table changed while asked.
    QCoro::Task<bool> Refresh(QWidget* owner, const Orvane::Core::Json* document, std::function<bool()> stillCurrent);

private:
    std::string Status(const std::string& id);

    UiContext& context_;
    LabelSources& sources_;
    DataPanel& data_;
};

}
