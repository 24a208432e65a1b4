// A card's text cut for a list row.
#include "sources/shops/ShopDisplayText.h"

#include <algorithm>

namespace Tamsel {

QString ShopDisplayText(std::string_view text, std::size_t limit)
{
    // Four bytes at most per character: the tail past them cannot show.
    const std::size_t bytes = std::min(text.size(), (limit + 1) * 4);
    QString shown = QString::fromUtf8(text.data(), static_cast<qsizetype>(bytes));
    const bool cut = bytes < text.size() || static_cast<std::size_t>(shown.size()) > limit;
    if (static_cast<std::size_t>(shown.size()) > limit) {
        shown.truncate(static_cast<qsizetype>(limit));
        // Never half a surrogate pair.
        if (!shown.isEmpty() && shown.back().isHighSurrogate()) {
            shown.chop(1);
        }
    }
    for (QChar& letter : shown) {
        if (letter.unicode() < 0x20 || letter.unicode() == 0x7f) {
            letter = QLatin1Char(' ');
        }
    }
    if (cut) {
        shown += QChar(0x2026);
    }
    return shown;
}

}
