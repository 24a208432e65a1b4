// The printers window's journal page: what was sent to one printer, newest first.
#pragma once

#include "appcore/printing/PrintJournal.h"
#include "core/json/Json.h"

#include <string>
#include <utility>
#include <vector>

class QWidget;

namespace Tamsel {

class UiContext;

class PrinterJournalPage {
public:
    PrinterJournalPage() = delete;

    static constexpr int ShownLimit = 100;

    // The queue's entries among the journal's recent ones, oldest first; none when the journal
    // cannot be read.
    static std::vector<Orvane::Core::Json> Entries(const PrintJournal& journal, const std::string& queue);

    // "dd.MM.yyyy HH:mm" in local time (a time without offset is UTC), "?" when missing or unreadable.
    static std::string Time(const Orvane::Core::Json& entry);
    // "Пробная этикетка" for a test label's job, else "Этикетки".
    static std::string What(const Orvane::Core::Json& entry);
    static std::string Copies(const Orvane::Core::Json& entry);
    // The outcome's words and the token of its dot.
    static std::pair<std::string, std::string> Result(const Orvane::Core::Json& entry);

    // The empty state, or the table of the newest entries with the note under it.
    static QWidget* Make(UiContext& context, const std::vector<Orvane::Core::Json>& entries);
};

}
