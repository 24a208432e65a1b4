// Sections and matching of the shortcuts window.
#include "shortcuts/ShortcutSearch.h"

#include "commands/CommandTable.h"
#include "localization/UiLanguage.h"
#include "shortcuts/ShortcutKeyCaps.h"

#include <algorithm>
#include <limits>
#include <unordered_map>

namespace Tamsel::ShortcutSearch {
namespace {

// Decides which commands the shortcuts window lists and in what order. Matches tests each
// command's SearchableText against the query and sorts what is left by the command's row in the
// metadata table. Texts pass through the interface-language catalogue first, so a search works on
// what the user reads.
QString ShortcutCatalogueText(const std::string& text) { return QString::fromStdString(UiLanguage::Text(text)); }

std::size_t MetadataPosition(const std::string& referenceId)
{
    // Built on the first call and kept, so rows added to the metadata later are not seen. For a
    // repeated id the first row counts.
    static const std::unordered_map<std::string, std::size_t> positions = [] {
        std::unordered_map<std::string, std::size_t> index;
        const auto& rows = CommandTable::Metadata();
        for (std::size_t row = 0; row < rows.size(); ++row) {
            index.emplace(rows[row].ReferenceID, row);
        }
        return index;
    }();
    const auto found = positions.find(referenceId);
    // An unknown id sorts after all known ones; the stable sort keeps such commands in their
    // original order.
    return found == positions.end() ? std::numeric_limits<std::size_t>::max() : found->second;
}

}

const std::vector<std::string>& Sections()
{
    static const std::vector<std::string> sections = {"Ziver Quorin", "Файл", "Редактирование", "Инструменты",
        "Объекты и слои", "Текст", "Просмотр и навигация", "Листы и раскладка на листе", "Окна и диалоги"};
    return sections;
}

QString SearchableText(const AppCommand& command)
{
    const QString context = command.Context.empty() ? QString() : ShortcutCatalogueText(command.Context);
    // The caps are joined without a separator so that "ctrls" finds Ctrl+S as well.
    return ShortcutCatalogueText(command.Title) + ' ' + QString::fromStdString(command.Display(false)) + ' '
        + QString::fromStdString(ShortcutKeyCaps::Joined(ShortcutKeyCaps::CommandCaps(command), "")) + ' ' + context;
}

std::vector<AppCommand> Matches(const std::vector<AppCommand>& commands, const QString& query)
{
    std::vector<AppCommand> matches;
    for (const AppCommand& command : commands) {
        if (!command.ReferenceID.empty()
            && (query.isEmpty() || SearchableText(command).contains(query, Qt::CaseInsensitive))) {
            matches.push_back(command);
        }
    }
    std::stable_sort(matches.begin(), matches.end(), [](const AppCommand& left, const AppCommand& right) {
        return MetadataPosition(left.ReferenceID) < MetadataPosition(right.ReferenceID);
    });
    return matches;
}

}
