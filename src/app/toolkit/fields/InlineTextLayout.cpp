// Paragraph layouts of the inline editor: lines, positions, ranges, ink and hit testing.
#include "toolkit/fields/InlineTextLayout.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QPainter>
#include <QPainterPath>
#include <QRawFont>
#include <QTextCharFormat>

#include <algorithm>
#include <cmath>

namespace Tamsel {
namespace {

// The glyphs' outlines of one run, placed where the layout put them.
std::optional<QRectF> RunInk(const QGlyphRun& run)
{
    // A glyph's outline is relative to the glyph's own origin, so each box is moved by the run's
    // position for it. Boxes without width or height, as a space has, are skipped; a run of
    // nothing but those returns none rather than an empty rectangle at some position.
    const QRawFont font = run.rawFont();
    const QList<quint32> glyphs = run.glyphIndexes();
    const QList<QPointF> places = run.positions();
    std::optional<QRectF> ink;
    for (qsizetype i = 0; i < std::min(glyphs.size(), places.size()); ++i) {
        const QRectF outline = font.pathForGlyph(glyphs[i]).boundingRect().translated(places[i]);
        if (outline.width() > 0 && outline.height() > 0) {
            ink = ink ? ink->united(outline) : outline;
        }
    }
    return ink;
}

}

void InlineTextLayout::Lay(const QString& text, const QFont& font, std::optional<double> wrapWidth, const Preedit& preedit,
    const Selection& selection, QPaintDevice* device)
{
    // Everything of the former layout goes first: paragraphs_.size() serves below as the index of
    // the paragraph being built, and Ink must not answer from outlines of the old text.
    paragraphs_.clear();
    lines_.clear();
    preeditParagraph_.reset();
    selection_ = selection;
    inkKnown_ = false;
    // Measured on the device the layouts use, so that the piece Draw adds for a selected line
    // break matches the text's own spaces.
    spaceWidth_ = QFontMetricsF(font, device).horizontalAdvance(QLatin1Char(' '));

    QTextOption option;
    option.setWrapMode(wrapWidth ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    double y = 0;
    qsizetype start = 0;
    // Runs once more than there are line breaks: "a\n" gives the paragraphs [0, 1) and an empty
    // one at 2, and an empty text gives one empty paragraph. After Lay there is therefore at least
    // one paragraph and one line, which the lookups below rely on.
    for (;;) {
        const qsizetype lineBreak = text.indexOf(QLatin1Char('\n'), start);
        const qsizetype end = lineBreak < 0 ? text.size() : lineBreak;
        Paragraph paragraph;
        paragraph.Start = static_cast<int>(start);
        paragraph.Length = static_cast<int>(end - start);
        QString shown = text.mid(start, end - start);
        // The end counts as inside, so a pre-edit just before a line break stays in the paragraph
        // it follows: in "a\nb" position 1 belongs to "a", as "b" starts at 2.
        if (!preedit.Text.isEmpty() && !preeditParagraph_ && preedit.Position >= start && preedit.Position <= end) {
            preeditParagraph_ = static_cast<int>(paragraphs_.size());
            paragraph.PreeditAt = static_cast<int>(preedit.Position - start);
            paragraph.PreeditLength = static_cast<int>(preedit.Text.size());
            // The pre-edit becomes part of the layout's string, so layout indexes behind it run
            // ahead of text positions. ToLayout and FromLayout convert between the two.
            shown.insert(paragraph.PreeditAt, preedit.Text);
        }
        paragraph.Layout = std::make_unique<QTextLayout>(shown, font, device);
        paragraph.Layout->setTextOption(option);
        paragraph.Layout->setFormats(Formats(paragraph, preedit, selection));
        // Set before the lines are made, as QTextLayout otherwise drops most of its shaping data
        // at endLayout and has to redo it for drawing and measuring.
        paragraph.Layout->setCacheEnabled(true);
        LayLines(paragraph, wrapWidth, y);
        if (lineBreak < 0) {
            break;
        }
        start = lineBreak + 1;
    }
}

QList<QTextLayout::FormatRange> InlineTextLayout::Formats(
    const Paragraph& paragraph, const Preedit& preedit, const Selection& selection)
{
    QList<QTextLayout::FormatRange> formats;
    if (paragraph.PreeditLength > 0) {
        // The formats count from the start of the pre-edit text; the layout wants them from the
        // start of the paragraph.
        for (QTextLayout::FormatRange format : preedit.Formats) {
            format.start += paragraph.PreeditAt;
            formats.append(format);
        }
    }
    // ToLayout clamps to the paragraph, which cuts the selection to its share: with Start 2,
    // Length 3 and the selection [0, 4) this gives 0 and 2, the first two characters. A selection
    // wholly outside gives two equal ends and no format.
    const int from = ToLayout(paragraph, selection.Start - paragraph.Start);
    const int to = ToLayout(paragraph, selection.End - paragraph.Start);
    if (selection.Start <= paragraph.Start + paragraph.Length && selection.End > paragraph.Start && from < to) {
        formats.append({from, to - from, selection.Format});
    }
    return formats;
}

void InlineTextLayout::LayLines(Paragraph& paragraph, std::optional<double> wrapWidth, double& y)
{
    QTextLayout& layout = *paragraph.Layout;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLeadingIncluded(true);
        // The width decides how much text the line takes, so it comes before the height is read
        // and before the next createLine. Without wrapping, the width of 0 doesn't matter: NoWrap
        // keeps the whole paragraph on one line.
        line.setLineWidth(wrapWidth.value_or(0));
        line.setPosition(QPointF(0, y));
        // y is the caller's and runs on through all paragraphs, so each line's position is already
        // a text coordinate and needs no paragraph offset later.
        y += line.height();
        // The paragraph joins paragraphs_ only after the loop, so the current size is the index it
        // will get.
        lines_.push_back({static_cast<int>(paragraphs_.size()), line.lineNumber()});
    }
    layout.endLayout();
    paragraphs_.push_back(std::move(paragraph));
}

int InlineTextLayout::ParagraphOf(int position) const
{
    // Finds the first paragraph that starts after the position and steps back one. In "ab\ncd" the
    // starts are 0 and 3: position 2, before the break, gives paragraph 0, and 3 gives paragraph
    // 1. Negative positions give the first paragraph, those past the text the last.
    const auto after = std::upper_bound(paragraphs_.begin(), paragraphs_.end(), position,
        [](int value, const Paragraph& paragraph) { return value < paragraph.Start; });
    return std::max(0, static_cast<int>(after - paragraphs_.begin()) - 1);
}

int InlineTextLayout::ToLayout(const Paragraph& paragraph, int relative)
{
    const int held = std::clamp(relative, 0, paragraph.Length);
    // The position where the pre-edit stands maps to the index before it; only later ones skip it.
    // With PreeditAt 2 and PreeditLength 3, 2 stays 2 and 3 becomes 6.
    return held > paragraph.PreeditAt ? held + paragraph.PreeditLength : held;
}

int InlineTextLayout::FromLayout(const Paragraph& paragraph, int index)
{
    if (index <= paragraph.PreeditAt) {
        return index;
    }
    // Indexes inside the pre-edit have no text position of their own and all fall back to the
    // place where it stands: with PreeditAt 2 and PreeditLength 3, 4 and 5 give 2, and 6 gives 3.
    return std::max(paragraph.PreeditAt, index - paragraph.PreeditLength);
}

QTextLine InlineTextLayout::TextLine(int line) const
{
    // Lines outside the range are held to the first or last one. The returned QTextLine only
    // points into the paragraph's layout, so it must not be kept past the next Lay.
    const LineAddress& address = lines_.at(static_cast<std::size_t>(std::clamp(line, 0, LineCount() - 1)));
    return paragraphs_[static_cast<std::size_t>(address.Paragraph)].Layout->lineAt(address.Line);
}

int InlineTextLayout::LineOf(int position) const
{
    const int index = ParagraphOf(position);
    const Paragraph& paragraph = paragraphs_[static_cast<std::size_t>(index)];
    const int inLayout = ToLayout(paragraph, position - paragraph.Start);
    int line = 0;
    for (; line + 1 < paragraph.Layout->lineCount(); ++line) {
        // A line's start belongs to that line, so a position at a wrap moves on to the following
        // line.
        if (inLayout < paragraph.Layout->lineAt(line + 1).textStart()) {
            break;
        }
    }
    // Turns the line within the paragraph into one of the whole text by adding the number of lines
    // before the paragraph.
    const auto first = std::find_if(lines_.begin(), lines_.end(), [index](const LineAddress& address) {
        return address.Paragraph == index;
    });
    return static_cast<int>(first - lines_.begin()) + line;
}

QRectF InlineTextLayout::LineRect(int line) const
{
    const QTextLine shown = TextLine(line);
    return {0, shown.y(), shown.naturalTextWidth(), shown.height()};
}

int InlineTextLayout::LineStart(int line) const
{
    // Unlike TextLine, at() throws for a line out of range. When a line begins inside the
    // pre-edit, its start is the pre-edit's position, so neighbouring lines can share one start.
    const LineAddress& address = lines_.at(static_cast<std::size_t>(line));
    const Paragraph& paragraph = paragraphs_[static_cast<std::size_t>(address.Paragraph)];
    return paragraph.Start + FromLayout(paragraph, TextLine(line).textStart());
}

int InlineTextLayout::LineEnd(int line) const
{
    const LineAddress& address = lines_.at(static_cast<std::size_t>(line));
    const Paragraph& paragraph = paragraphs_[static_cast<std::size_t>(address.Paragraph)];
    const QTextLine shown = TextLine(line);
    int end = shown.textStart() + shown.textLength();
    // Only a line with another after it in the same paragraph gives up its space: "hello " wrapped
    // before "world" ends at 5, not 6, while a paragraph's last line keeps its trailing spaces.
    const bool wrapped = address.Line + 1 < paragraph.Layout->lineCount();
    // Past a wrapped line's breaking space the caret would stand on the next line.
    if (wrapped && end > shown.textStart() && paragraph.Layout->text().at(end - 1).isSpace()) {
        --end;
    }
    return paragraph.Start + FromLayout(paragraph, end);
}

QRectF InlineTextLayout::PositionRect(int position) const
{
    const int line = LineOf(position);
    const QTextLine shown = TextLine(line);
    const Paragraph& paragraph = paragraphs_[static_cast<std::size_t>(lines_[static_cast<std::size_t>(line)].Paragraph)];
    // At the pre-edit's position this is the x before the pre-edit text; places inside or behind
    // it come from PreeditRect.
    const double x = shown.cursorToX(ToLayout(paragraph, position - paragraph.Start));
    return {x, shown.y(), 0, shown.height()};
}

QRectF InlineTextLayout::PreeditRect(int index) const
{
    if (!preeditParagraph_) {
        return {};
    }
    const Paragraph& paragraph = paragraphs_[static_cast<std::size_t>(*preeditParagraph_)];
    // Addresses the layout directly, since ToLayout cannot yield an index inside the pre-edit.
    const int inLayout = paragraph.PreeditAt + std::clamp(index, 0, paragraph.PreeditLength);
    const QTextLine shown = paragraph.Layout->lineForTextPosition(inLayout);
    return {shown.cursorToX(inLayout), shown.y(), 0, shown.height()};
}

QList<QRectF> InlineTextLayout::RangeRects(int start, int end) const
{
    QList<QRectF> rects;
    for (const Paragraph& paragraph : paragraphs_) {
        const int from = ToLayout(paragraph, start - paragraph.Start);
        const int to = ToLayout(paragraph, end - paragraph.Start);
        // The clamped ends coincide for paragraphs outside the range, and for empty ones inside
        // it, which thus get no rectangle.
        if (end <= paragraph.Start || start > paragraph.Start + paragraph.Length || from >= to) {
            continue;
        }
        for (int index = 0; index < paragraph.Layout->lineCount(); ++index) {
            const QTextLine line = paragraph.Layout->lineAt(index);
            const int left = std::max(from, line.textStart());
            const int right = std::min(to, line.textStart() + line.textLength());
            if (left >= right) {
                continue;
            }
            const double x1 = line.cursorToX(left);
            const double x2 = line.cursorToX(right);
            // In right-to-left text the later index lies further left, so the x values are put in
            // order.
            rects.append(QRectF(std::min(x1, x2), line.y(), std::abs(x2 - x1), line.height()));
        }
    }
    return rects;
}

std::optional<QRectF> InlineTextLayout::Ink() const
{
    // A flag of its own, because an empty ink_ is also a valid result: text of spaces only is not
    // worked out again at each call.
    if (!inkKnown_) {
        ink_.reset();
        for (const Paragraph& paragraph : paragraphs_) {
            for (const QGlyphRun& run : paragraph.Layout->glyphRuns()) {
                if (const std::optional<QRectF> ink = RunInk(run)) {
                    ink_ = ink_ ? ink_->united(*ink) : *ink;
                }
            }
        }
        inkKnown_ = true;
    }
    return ink_;
}

int InlineTextLayout::LineAt(double y) const
{
    for (int line = 0; line + 1 < LineCount(); ++line) {
        const QTextLine shown = TextLine(line);
        if (y < shown.y() + shown.height()) {
            return line;
        }
    }
    return LineCount() - 1;
}

int InlineTextLayout::HitTest(const QPointF& point, QTextLine::CursorPosition mode) const
{
    const int line = LineAt(point.y());
    const Paragraph& paragraph = paragraphs_[static_cast<std::size_t>(lines_[static_cast<std::size_t>(line)].Paragraph)];
    // A hit on the pre-edit text gives the position where it stands.
    return paragraph.Start + FromLayout(paragraph, TextLine(line).xToCursor(point.x(), mode));
}

int InlineTextLayout::HitTest(const QPointF& point) const { return HitTest(point, QTextLine::CursorBetweenCharacters); }

int InlineTextLayout::CharacterAt(const QPointF& point) const { return HitTest(point, QTextLine::CursorOnCharacter); }

void InlineTextLayout::Draw(QPainter& painter) const
{
    for (std::size_t index = 0; index < paragraphs_.size(); ++index) {
        const Paragraph& paragraph = paragraphs_[index];
        paragraph.Layout->draw(&painter, QPointF(0, 0));
        const int end = paragraph.Start + paragraph.Length;
        // The layout's formats cannot colour a line break, as it is in no layout. With "ab\ncd"
        // and the selection [1, 4), the first paragraph ends at 2, within the selection, so a
        // space's width is filled behind "ab". The last paragraph has no break to show.
        if (index + 1 < paragraphs_.size() && selection_.Start <= end && selection_.End > end) {
            const QTextLine last = paragraph.Layout->lineAt(paragraph.Layout->lineCount() - 1);
            const double x = last.cursorToX(last.textStart() + last.textLength());
            painter.fillRect(QRectF(x, last.y(), spaceWidth_, last.height()), selection_.Format.background());
        }
    }
}

}
