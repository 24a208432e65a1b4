// The text of the inline editor laid out for drawing, measuring and hit testing: one QTextLayout per
// paragraph (the text between line breaks), stacked from the top, wrapped at a width or not at all.
#pragma once

#include <QFont>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QTextCharFormat>
#include <QTextLayout>

#include <memory>
#include <optional>
#include <vector>

class QPaintDevice;
class QPainter;

namespace Tamsel {

// Positions are UTF-16 indexes of the text without the pre-edit, 0 to its length. Coordinates are
// text coordinates: the first line's top left at (0, 0), y growing down. UI thread only.
class InlineTextLayout {
public:
    // Text an input method shows at a position before committing it; formats are positioned inside it.
    struct Preedit {
        int Position = 0;
        QString Text;
        QList<QTextLayout::FormatRange> Formats;
    };

    // The selected range [Start, End) and its look.
    struct Selection {
        int Start = 0;
        int End = 0;
        QTextCharFormat Format;
    };

    // With a wrap width, lines break at word boundaries to fit it (inside a word wider than it);
    // without one every paragraph is one line. Lines are as high as the font's line spacing. The
    // selection is laid out with the text: Qt draws a layout's own selections through a clip region
    // that takes it seconds to make at angles other than right ones.
    void Lay(const QString& text, const QFont& font, std::optional<double> wrapWidth, const Preedit& preedit,
        const Selection& selection, QPaintDevice* device);

    int LineCount() const noexcept { return static_cast<int>(lines_.size()); }
    // The line that shows the position: at a wrapped line's end, the line that follows.
    int LineOf(int position) const;
    // The line's full height, from the left edge to its text's natural width.
    QRectF LineRect(int line) const;
    // The first position of the line and the position End goes to: before the space a wrapped line
    // broke at, else after its last character.
    int LineStart(int line) const;
    int LineEnd(int line) const;

    // Zero wide at the position's x, as high as its line.
    QRectF PositionRect(int position) const;
    // The same for an index inside the pre-edit text (0 to its length).
    QRectF PreeditRect(int index) const;
    // One rectangle per line that the range [start, end) covers, in line order; none for an empty range.
    QList<QRectF> RangeRects(int start, int end) const;
    // The union of the glyphs' outlines; none when nothing has ink (no text, or only spaces).
    std::optional<QRectF> Ink() const;
    // The position nearest to the point, between characters; a point above or below the lines takes
    // the first or the last line.
    int HitTest(const QPointF& point) const;
    // The position before the character under the point.
    int CharacterAt(const QPointF& point) const;

    // The text in the painter's pen, the selection in its format with a space's width for each line
    // break it takes in.
    void Draw(QPainter& painter) const;

private:
    struct Paragraph {
        // Where it begins in the text, and its length without the line break.
        int Start = 0;
        int Length = 0;
        // Where the pre-edit text stands in it (relative), and how long it is; 0 long for none.
        int PreeditAt = 0;
        int PreeditLength = 0;
        std::unique_ptr<QTextLayout> Layout;
    };
    struct LineAddress {
        int Paragraph = 0;
        int Line = 0;
    };

    static QList<QTextLayout::FormatRange> Formats(
        const Paragraph& paragraph, const Preedit& preedit, const Selection& selection);
    // Lays the paragraph's lines from y on (which it moves past them) and takes it in.
    void LayLines(Paragraph& paragraph, std::optional<double> wrapWidth, double& y);
    int ParagraphOf(int position) const;
    // A position of the paragraph (relative) as an index of its layout, and back.
    static int ToLayout(const Paragraph& paragraph, int relative);
    static int FromLayout(const Paragraph& paragraph, int index);
    QTextLine TextLine(int line) const;
    int LineAt(double y) const;
    int HitTest(const QPointF& point, QTextLine::CursorPosition mode) const;

    std::vector<Paragraph> paragraphs_;
    std::vector<LineAddress> lines_;
    double spaceWidth_ = 0;
    Selection selection_;
    // The paragraph that holds the pre-edit text, if any.
    std::optional<int> preeditParagraph_;
    // Worked out at the first ask after a layout: the outlines cost more than the layout itself.
    mutable bool inkKnown_ = false;
    mutable std::optional<QRectF> ink_;
};

}
