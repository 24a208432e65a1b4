// Character and word steps through Qt's boundary finder.
#include "toolkit/fields/TextBoundaries.h"

#include <QTextBoundaryFinder>

#include <algorithm>

namespace Tamsel {
namespace {

// Finds where a caret may go by setting up a new QTextBoundaryFinder for each call, held to a
// position inside the text, and walking it to a boundary. No state is kept between calls, so a
// position stays valid only for the text it was found in. The finder answers -1 when no boundary
// is left, and the callers turn that into the text's end or 0, so a result can be used as an index
// directly.
int HeldInText(const QString& text, int position) { return std::clamp(position, 0, static_cast<int>(text.size())); }

// The finder at the position, which need not be a boundary.
QTextBoundaryFinder FinderAt(QTextBoundaryFinder::BoundaryType type, const QString& text, int position)
{
    QTextBoundaryFinder finder(type, text);
    finder.setPosition(HeldInText(text, position));
    return finder;
}

bool AtWordStart(const QTextBoundaryFinder& finder)
{
    // Word boundaries also fall at the end of words and round spaces and marks. In "ab, cd" they
    // are 0, 2, 3, 4 and 6, but only 0 and 4 start a word.
    return finder.boundaryReasons().testFlag(QTextBoundaryFinder::StartOfItem);
}

}

int TextBoundaries::NextCharacter(const QString& text, int position)
{
    QTextBoundaryFinder finder = FinderAt(QTextBoundaryFinder::Grapheme, text, position);
    const auto next = finder.toNextBoundary();
    return next < 0 ? static_cast<int>(text.size()) : static_cast<int>(next);
}

int TextBoundaries::PreviousCharacter(const QString& text, int position)
{
    QTextBoundaryFinder finder = FinderAt(QTextBoundaryFinder::Grapheme, text, position);
    const auto previous = finder.toPreviousBoundary();
    return previous < 0 ? 0 : static_cast<int>(previous);
}

int TextBoundaries::NextWordStart(const QString& text, int position)
{
    QTextBoundaryFinder finder = FinderAt(QTextBoundaryFinder::Word, text, position);
    while (finder.toNextBoundary() >= 0) {
        if (AtWordStart(finder)) {
            return static_cast<int>(finder.position());
        }
    }
    return static_cast<int>(text.size());
}

int TextBoundaries::PreviousWordStart(const QString& text, int position)
{
    QTextBoundaryFinder finder = FinderAt(QTextBoundaryFinder::Word, text, position);
    // The finder moves before it is tested, so a caret already at a word's start goes on to the
    // word before. In "ab cd", 4 leads to 3, and 3 leads past 2 to 0.
    while (finder.toPreviousBoundary() >= 0) {
        if (AtWordStart(finder)) {
            return static_cast<int>(finder.position());
        }
    }
    return 0;
}

std::pair<int, int> TextBoundaries::PieceAt(const QString& text, int index)
{
    const int length = static_cast<int>(text.size());
    if (length == 0) {
        return {0, 0};
    }
    // The character at the index; at the end, the one before it.
    const int inside = std::min(HeldInText(text, index), length - 1);
    QTextBoundaryFinder finder = FinderAt(QTextBoundaryFinder::Word, text, inside);
    // An index on a boundary begins its own piece. In "ab cd", index 2 gives {2, 3}, the space,
    // while 4 looks back to 3 and gives {3, 5}.
    const int from = finder.isAtBoundary() ? inside : std::max(0, static_cast<int>(finder.toPreviousBoundary()));
    // Looking back may have moved the finder, so the end is searched from the index again.
    finder.setPosition(inside);
    const auto to = finder.toNextBoundary();
    return {from, to < 0 ? length : static_cast<int>(to)};
}

}
