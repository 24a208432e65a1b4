// The journal page of the printers window: the entries of one printer as a table.
#include "printers/PrinterJournalPage.h"

#include "toolkit/context/UiContext.h"
#include "toolkit/kit/DesignKit.h"
#include "toolkit/scrolling/UScroll.h"
#include "toolkit/controls/UZiver.h"
#include "toolkit/layouts/StackLayout.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QTimeZone>
#include <QVBoxLayout>

#include <algorithm>
#include <array>

namespace Tamsel {
namespace {

using Orvane::Core::Json;

// Takes the recent journal entries of one printer and lays them out as a table. Entries filters
// the list, and Make draws it, asking Time, What, Copies and Result for the text of each row.
// Those four read fields through TextOf, so a missing field turns into a question mark or a
// general word. The list keeps the journal's order and is reversed only while drawing. These
// widths serve the heading and the rows alike, which keeps the columns aligned.
constexpr std::array<int, 4> ColumnWidths {130, 0, 80, 190};
constexpr int JournalRowHeight = 32;

std::string TextOf(const Json& entry, const char* key)
{
    // The order matters: at() throws on a missing key, so it is reached only after contains.
    if (!entry.is_object() || !entry.contains(key) || entry.at(key).is_null()) {
        return {};
    }
    // Values that are not strings come back as their JSON text, so a copies field of 3 gives "3".
    return entry.at(key).is_string() ? entry.at(key).get<std::string>() : entry.at(key).dump();
}

// One line of cells; a width of 0 takes the rest.
QWidget* Line(const std::vector<QWidget*>& cells)
{
    auto* line = new QWidget;
    line->setFixedHeight(JournalRowHeight);
    auto* layout = new QHBoxLayout(line);
    layout->setContentsMargins(12, 0, 12, 0);
    layout->setSpacing(8);
    // The index also picks from ColumnWidths without a bounds check, so a line may have at most
    // four cells.
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (ColumnWidths[i] > 0) {
            cells[i]->setFixedWidth(ColumnWidths[i]);
        }
        layout->addWidget(cells[i], ColumnWidths[i] > 0 ? 0 : 1);
    }
    return line;
}

}

std::vector<Json> PrinterJournalPage::Entries(const PrintJournal& journal, const std::string& queue)
{
    std::vector<Json> recent;
    try {
        // The limit applies before the printer is picked out, so the result can be shorter than
        // the limit even in a long journal.
        recent = journal.Recent(PrintJournal::RecentLimit);
    } catch (const std::exception&) {
        // An unreadable journal shows as an empty one; the window stays usable.
        return {};
    }
    // Entries without a text "printer" field are dropped too, and the type is checked before the
    // comparison. The queue name must match exactly, including case.
    std::erase_if(recent, [&queue](const Json& entry) {
        return !entry.contains("printer") || !entry.at("printer").is_string() || entry.at("printer") != queue;
    });
    return recent;
}

std::string PrinterJournalPage::Time(const Json& entry)
{
    const std::string text = TextOf(entry, "time");
    QDateTime time = QDateTime::fromString(QString::fromStdString(text), Qt::ISODateWithMs);
    if (text.empty() || !time.isValid()) {
        return "?";
    }
    // A time written without an offset parses as local time but is taken as UTC here. setTimeZone
    // keeps the clock digits and changes only the zone, so 12:00 without an offset shows as 15:00
    // on a machine at UTC+3.
    if (time.timeSpec() == Qt::LocalTime) {
        time.setTimeZone(QTimeZone::utc());
    }
    return time.toLocalTime().toString("dd.MM.yyyy HH:mm").toStdString();
}

std::string PrinterJournalPage::What(const Json& entry)
{
    // The prefix of the job name alone decides; an entry with no job counts as ordinary labels.
    return TextOf(entry, "job").starts_with("test-") ? "Пробная этикетка" : "Этикетки";
}

std::string PrinterJournalPage::Copies(const Json& entry)
{
    const std::string copies = TextOf(entry, "copies");
    return copies.empty() ? "?" : copies;
}

// Gives the caption and the colour token that Make passes to the dot beside it.
std::pair<std::string, std::string> PrinterJournalPage::Result(const Json& entry)
{
    const std::string state = TextOf(entry, "state");
    if (state == "Submitted") {
        return {"Передано принтеру", "OkIcon"};
    }
    if (state == "DeliveryUnknown") {
        return {"Неизвестно, дошло ли", "WarnIcon"};
    }
    if (state == "Refused") {
        return {"Не отправлено", "ErrorIcon"};
    }
    // An unfamiliar state is shown by its raw name with a grey dot, so it stays visible in the
    // table.
    return {state.empty() ? "?" : state, "Grey"};
}

QWidget* PrinterJournalPage::Make(UiContext& context, const std::vector<Json>& entries)
{
    if (entries.empty()) {
        return DesignKit::ListFrame(context,
            DesignKit::EmptyState(context, "Нет заданий печати", "Содержимое этикеток в журнал не записывается",
                "printers.journal.empty", "empty-rows"));
    }
    auto* table = new QWidget;
    auto* rows = StackLayout(table);
    std::vector<QWidget*> headings;
    for (const char* title : {"Время", "Задание", "Этикеток", "Итог"}) {
        headings.push_back(DesignKit::TableHeading(context, title));
    }
    QWidget* heading = Line(headings);
    heading->setObjectName("printers.journal.columns");
    rows->addWidget(heading);
    const std::size_t shown = std::min<std::size_t>(entries.size(), ShownLimit);
    for (std::size_t i = 0; i < shown; ++i) {
        // Walks back from the last entry: with 5 entries, i = 0 takes entries[4] and i = 4 takes
        // entries[0]. The index cannot go below zero because shown never exceeds the size.
        const Json& entry = entries[entries.size() - 1 - i];
        const std::string id = "printers.journal.row." + std::to_string(i);
        auto cell = [&](const std::string& key, const std::string& text) -> QWidget* {
            return context.Ziver(id + "." + key, QString::fromStdString(text), "", std::nullopt, "rowCaption");
        };
        const auto [result, token] = Result(entry);
        // The dot and its caption share one widget, so the row still has four cells to match the
        // four widths.
        auto* outcome = new QWidget;
        auto* parts = new QHBoxLayout(outcome);
        parts->setContentsMargins(0, 0, 0, 0);
        parts->setSpacing(6);
        parts->addWidget(new DesignKit::Dot(context, token), 0, Qt::AlignVCenter);
        parts->addWidget(cell("result", result), 1);
        rows->addWidget(DesignKit::RowLine(context, 0, 0));
        rows->addWidget(Line({cell("time", Time(entry)), cell("what", What(entry)), cell("copies", Copies(entry)), outcome}));
    }
    rows->addSpacing(10);
    auto* note = new DesignKit::TokenText(context, "TextMuted", "Содержимое этикеток в журнал не записывается.", 12);
    note->setContentsMargins(12, 0, 12, 10);
    rows->addWidget(note);
    // Takes up the spare height, so a short table stays at the top instead of spreading its rows.
    rows->addStretch(1);
    auto* scroll = new UScroll(context, "printers.journal.scroll");
    scroll->SetHorizontalPolicy(ScrollBarPolicy::Disabled);
    scroll->SetContent(table);
    return DesignKit::ListFrame(context, scroll);
}

}
