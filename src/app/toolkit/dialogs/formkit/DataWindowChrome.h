// The short choice under a button (insert which field, bind which column, move to which category):
// a menu of keyed entries whose key's first character marks separators, headings, unavailable
// entries and notes.
#pragma once

#include <qcoro/qcorotask.h>

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class QWidget;

namespace Tamsel {

class UiContext;

class DataWindowChrome {
public:
    DataWindowChrome() = delete;

    // (key, label). "-" is a separator; a key beginning with "#" is a group heading and with "!" an
    // unavailable entry, both shown disabled; with "~" a note, shown in italics and choosable.
    using PickEntry = std::pair<std::string, std::string>;

    // Opens the menu below the anchor, at least as wide as it, and completes with the chosen key as
    // given (a note's "~" kept), or none when the menu closed without a choice, the owner window
    // closed or the menu could not open. Each item's object name is its element id: the prefix, ".",
    // then "group." and the key's length in characters for a heading, else the key without its
    // leading "!" and "~". Tooltips are looked up by the key without its leading "!" and show on
    // disabled items too. UI thread only; the context outlives the menu.
    static QCoro::Task<std::optional<std::string>> Pick(QWidget& owner, QWidget& anchor, UiContext& context,
        std::string idPrefix, std::vector<PickEntry> entries,
        std::optional<std::map<std::string, std::string>> tooltips = std::nullopt);

    // The element id of an entry's item under the prefix; none for the separator.
    static std::optional<std::string> PickItemId(const std::string& idPrefix, const std::string& key);
};

}
