// The keyed menu of a long list under a button: a search field over a list that makes only the
// rows in view, held in one pop-up menu, so that thousands of entries open as fast as ten.
#pragma once

#include "toolkit/dialogs/formkit/DataWindowChrome.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

class QWidget;

namespace Tamsel {

class UiContext;

class ListMenu {
public:
    ListMenu() = delete;

    static constexpr int Width = 300;
    // The list's height, at most: about a dozen rows.
    static constexpr int MostListHeight = 400;

    // One row of the list: a choosable entry, under the heading of its group when it is the first
    // of the group shown, and under a divider when rows of another group come before it.
    struct Row {
        std::size_t Entry = 0;
        std::optional<std::size_t> Heading;
        bool Divided = false;
        friend bool operator==(const Row&, const Row&) = default;
    };

    // The rows of the entries whose label holds the search text, letter case ignored, in entry
    // order. Keys as in `DataWindowChrome::Pick`: "-" separates groups, a "#" key heads one, every
    // other entry is choosable. `labels` are the entries' labels, converted once.
    static std::vector<Row> Rows(
        const std::vector<DataWindowChrome::PickEntry>& entries, const std::vector<QString>& labels, const QString& search);

    // Opens the menu below the anchor, at least as wide as it, and completes as
    // `DataWindowChrome::Pick` does: with the chosen key, or none when the menu closed without a
    // choice, the owner window closed or the menu could not open. The search field
    // "<prefix>.search" has the focus; the keys of `ChoicePicker::ChooseFromKeyboard` move between
    // it and the rows, Escape closes. Each choosable row's element id is `PickItemId` of its key.
    // UI thread only; the context outlives the menu.
    static QCoro::Task<std::optional<std::string>> Pick(QWidget& owner, QWidget& anchor, UiContext& context,
        std::string idPrefix, std::vector<DataWindowChrome::PickEntry> entries);
};

}
