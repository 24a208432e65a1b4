// The inline editor's state, look, edits, undo, clipboard, geometry and painting.
#include "toolkit/fields/InlineTextEditor.h"

#include "appearance/builtin/UiDefaults.h"
#include "appearance/styles/InterfaceStyles.h"
#include "toolkit/colours/DesignTokens.h"
#include "toolkit/context/ExceptionFence.h"
#include "toolkit/context/UiContext.h"
#include "toolkit/context/UiDispatcher.h"
#include "toolkit/fields/TextBoundaries.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace Tamsel {
namespace {

// Line breaks as the editor keeps them: pasted or given "\r\n" and "\r" become "\n".
QString OwnLineBreaks(QString text)
{
    // The pair goes first: if the lone "\r" were replaced before it, each "\r\n" would become two
    // breaks. "a\r\nb\rc" becomes "a\nb\nc", so the result can be shorter than what was given and
    // positions must be counted in the result.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

QBrush ThemeTokenBrush(const char* token, const std::string& theme)
{
    // A theme name other than "Dark" takes the light value.
    return UiDefaults::Brush(PaintValue::Color(DesignTokens::Rgba(token, theme == "Dark" ? "Dark" : "Light", 1)));
}

}

InlineTextEditor::InlineTextEditor(UiContext& context, UiDescriptor descriptor, const QString& text, QWidget* parent)
    : QWidget(parent)
    , context_(context)
    , binding_(context.Styles(), this, std::move(descriptor), [this] { Apply(); })
    , text_(OwnLineBreaks(text))
{
    // The text and its font are the label's, not the interface's.
    binding_.ContentField(context.Styles());
    setAccessibleName(QString::fromStdString(Descriptor().Name));
    setFocusPolicy(Qt::StrongFocus);
    // Without this attribute Qt delivers no input method events to the widget.
    setAttribute(Qt::WA_InputMethodEnabled);
    setCursor(Qt::IBeamCursor);
    // The caret starts behind the last character with nothing selected. The fields are set
    // directly, so the constructor raises no events.
    selection_ = {static_cast<int>(text_.size()), static_cast<int>(text_.size())};
    // This gives a first layout with the default font; Apply then fills in the colours and lays
    // out again, as the selection's colours are part of the layout.
    SetTextFont({});
    Apply();
}

void InlineTextEditor::Apply()
{
    const InterfaceStyles& styles = binding_.Styles();
    const UiDescriptor& d = Descriptor();
    // A disabled editor counts as disabled even while it has the focus. The event handler calls
    // Apply again whenever either of the two changes.
    const std::string state = !isEnabled() ? "disabled" : hasFocus() ? "focus" : "normal";
    const auto value = [&](const char* part, const char* property) {
        return styles.Resolve(d, part, state, property).first;
    };
    // An element colour replaces both the styled text colour and the backing; the selection
    // colours below still follow the theme.
    if (elementColour_) {
        textColour_ = *elementColour_;
        backing_ = Qt::transparent;
    } else {
        textColour_ = UiDefaults::Brush(value("text", "color"));
        const bool backed = value("backing", "visible").Flag() != false;
        backing_ = backed ? UiDefaults::Brush(value("backing", "color")) : QBrush(Qt::transparent);
    }
    // The theme's selection colours, as the window palette's highlight.
    selectionBacking_ = ThemeTokenBrush("Fill", styles.Theme());
    selectionText_ = ThemeTokenBrush("OnFill", styles.Theme());
    // A repaint alone would not do: the selection's brushes are handed to the layout as a text
    // format, so new ones show only after a new layout.
    Relayout();
}

void InlineTextEditor::SetPlacement(const QRectF& box, double degrees)
{
    // Compared before the placement is overwritten. Only the width decides where lines wrap; a new
    // height, place or angle changes just the map into the widget, so a repaint and fresh input
    // method rectangles are enough.
    const bool widthChanged = box.width() != placement_.Box().width();
    placement_ = InlinePlacement(box, degrees);
    // The shape first: an overlay that follows its children's shapes reads it when the geometry moves.
    setMask(placement_.Shape());
    setGeometry(placement_.Geometry());
    // A parent without a layout hears of the new shape through its layout request.
    updateGeometry();
    if (widthChanged) {
        Relayout();
    } else {
        update();
        updateMicroFocus();
    }
}

void InlineTextEditor::SetTextFont(const TextFont& font)
{
    QFont chosen(font.Family);
    chosen.setWeight(font.Bold ? QFont::Bold : QFont::Normal);
    // Points are pixels times 72 over the resolution: 13 pixels at 96 dots per inch give 9.75
    // points. Sizes below one pixel are raised to one, as QFont takes no size of zero or less.
    chosen.setItalic(font.Italic);
    // QFont takes whole pixel sizes only; points at this widget's resolution keep the fraction.
    chosen.setPointSizeF(std::max(1.0, font.PixelSize) * 72.0 / logicalDpiY());
    font_ = chosen;
    Relayout();
}

void InlineTextEditor::SetWrapping(bool wrapping)
{
    if (wrapping != wrapping_) {
        wrapping_ = wrapping;
        Relayout();
    }
}

void InlineTextEditor::SetElementColour(const std::optional<QColor>& colour)
{
    elementColour_ = colour;
    Apply();
}

void InlineTextEditor::SetText(const QString& text)
{
    text_ = OwnLineBreaks(text);
    // The steps hold positions in the old text, and replaying them on the new one would replace
    // the wrong ranges.
    history_.Clear();
    const int end = static_cast<int>(text_.size());
    TakeChange({end, end});
}

int InlineTextEditor::SelectionStart() const noexcept { return std::min(selection_.Anchor, selection_.Caret); }

int InlineTextEditor::SelectionEnd() const noexcept { return std::max(selection_.Anchor, selection_.Caret); }

QString InlineTextEditor::SelectedText() const { return text_.mid(SelectionStart(), SelectionEnd() - SelectionStart()); }

void InlineTextEditor::SetSelection(int start, int end) { Select(start, end); }

void InlineTextEditor::Select(int anchor, int caret, bool keepGoal)
{
    const int length = static_cast<int>(text_.size());
    // Both ends are held to the text: in a text of length 5, an anchor of -3 and a caret of 99
    // select 0 to 5.
    const CaretSelection next {std::clamp(anchor, 0, length), std::clamp(caret, 0, length)};
    // Done before the early return, so that a sideways move which leaves the caret in place still
    // ends a run of Up and Down.
    if (!keepGoal) {
        goalX_.reset();
    }
    if (next == selection_) {
        return;
    }
    const bool selectedBefore = HasSelection();
    selection_ = next;
    // Reached only when the selection is moved without an edit; edits set it in TakeChange, which
    // leaves the run alone.
    history_.BreakRun();
    // The selection is laid out with the text; the pre-edit text stands at the caret.
    if (selectedBefore || HasSelection() || Composing()) {
        Relayout();
    } else {
        updateMicroFocus();
    }
    // This also repaints, which the branch without a new layout relies on.
    ShowCaret();
    SelectionChanged.Raise();
}

// Typing, deleting, pasting and input method commits all come through here, so each is clamped,
// recorded and announced in the same way. The ends may be given in either order.
void InlineTextEditor::Replace(int from, int to, const QString& with, TextChangeKind kind)
{
    const int length = static_cast<int>(text_.size());
    const int start = std::clamp(std::min(from, to), 0, length);
    const int end = std::clamp(std::max(from, to), 0, length);
    const QString inserted = OwnLineBreaks(with);
    // Replacing nothing with nothing leaves no undo step and raises no event.
    if (start == end && inserted.isEmpty()) {
        return;
    }
    // Counted after the line breaks were converted: "\r\n" inserted at 4 puts the caret at 5, not
    // 6.
    const int after = start + static_cast<int>(inserted.size());
    // Built while the text and selection are still the old ones, since it keeps copies of both for
    // undo. Replacing 1 to 3 of "hello" with "X" stores position 1, removed "el", inserted "X" and
    // a caret at 2.
    const TextChange change {start, text_.mid(start, end - start), inserted, selection_, {after, after}};
    history_.Record(change, kind, binding_.Styles().Dispatcher().Clock().Now());
    Replay(change, false);
}

void InlineTextEditor::Replay(const TextChange& change, bool back)
{
    const QString& gone = back ? change.Inserted : change.Removed;
    const QString& coming = back ? change.Removed : change.Inserted;
    // Only the length of the outgoing text is used, so the text must stand exactly as the change
    // left it. Taking back the "X" in "hXlo" removes one unit at 1 and puts "el" there.
    text_.replace(change.Position, gone.size(), coming);
    TakeChange(back ? change.Before : change.After);
}

void InlineTextEditor::TakeChange(const CaretSelection& selection)
{
    const CaretSelection before = selection_;
    selection_ = selection;
    goalX_.reset();
    // The layout comes before the events, so that listeners asking for rectangles or positions get
    // those of the new text.
    Relayout();
    ShowCaret();
    TextChanged.Raise();
    // Deleting forward with nothing selected leaves the caret where it was, so only TextChanged is
    // raised then.
    if (before != selection_) {
        SelectionChanged.Raise();
    }
}

void InlineTextEditor::Insert(const QString& text)
{
    Replace(SelectionStart(), SelectionEnd(), text, TextChangeKind::Other);
}

void InlineTextEditor::SelectAll() { Select(0, static_cast<int>(text_.size())); }

void InlineTextEditor::Copy() const
{
    // With nothing selected the clipboard keeps what it holds.
    if (HasSelection()) {
        QGuiApplication::clipboard()->setText(SelectedText());
    }
}

void InlineTextEditor::Cut()
{
    if (HasSelection()) {
        // Copied first, because the replacement takes the selection away.
        Copy();
        Replace(SelectionStart(), SelectionEnd(), {}, TextChangeKind::Other);
    }
}

void InlineTextEditor::Paste()
{
    const QString pasted = QGuiApplication::clipboard()->text();
    // A clipboard without text gives an empty string; inserting that would delete the selection.
    if (!pasted.isEmpty()) {
        Insert(pasted);
    }
}

void InlineTextEditor::DeleteBackward()
{
    if (HasSelection()) {
        Replace(SelectionStart(), SelectionEnd(), {}, TextChangeKind::Other);
    } else {
        // A character may take more than one UTF-16 unit, so the boundary is looked up instead of
        // subtracting one. The kind lets the history tell single deletions from the removal of a
        // selection, which is recorded as Other.
        Replace(TextBoundaries::PreviousCharacter(text_, Caret()), Caret(), {}, TextChangeKind::Backspace);
    }
}

void InlineTextEditor::DeleteForward()
{
    if (HasSelection()) {
        Replace(SelectionStart(), SelectionEnd(), {}, TextChangeKind::Other);
    } else {
        Replace(Caret(), TextBoundaries::NextCharacter(text_, Caret()), {}, TextChangeKind::ForwardDelete);
    }
}

void InlineTextEditor::Undo()
{
    if (const std::optional<TextChange> step = history_.Undo()) {
        Replay(*step, true);
    }
}

void InlineTextEditor::Redo()
{
    if (const std::optional<TextChange> step = history_.Redo()) {
        Replay(*step, false);
    }
}

QTransform InlineTextEditor::TextToWidget() const
{
    // Qt applies the left factor first: the text is shifted by the padding inside the unrotated
    // box, then turned with it. In the other order the shift would run along the widget's axes,
    // not the box's.
    return QTransform::fromTranslate(TextOrigin().x(), TextOrigin().y()) * placement_.BoxToWidget();
}

QPointF InlineTextEditor::MapFromText(const QPointF& point, const QWidget& target) const
{
    return target.mapFromGlobal(mapToGlobal(TextToWidget().map(point)));
}

QPolygonF InlineTextEditor::MapFromText(const QRectF& rect, const QWidget& target) const
{
    // The corners are mapped one by one as a polygon; mapping the rectangle itself would give only
    // its upright bounds.
    QPolygonF corners = TextToWidget().map(QPolygonF(rect));
    // One offset serves all corners, as the two widgets' coordinates differ by a shift.
    const QPointF offset = target.mapFromGlobal(mapToGlobal(QPointF(0, 0)));
    corners.translate(offset);
    return corners;
}

QPointF InlineTextEditor::MapToText(const QPointF& point, const QWidget& source) const
{
    return TextToWidget().inverted().map(mapFromGlobal(source.mapToGlobal(point)));
}

bool InlineTextEditor::BoxContains(const QPointF& point, const QWidget& source) const
{
    // Tested in box coordinates, where the turned box is upright again. The margin is left out, so
    // a point may lie within the widget's mask and still not on the box.
    const QPointF inBox = placement_.WidgetToBox().map(mapFromGlobal(source.mapToGlobal(point)));
    return QRectF(QPointF(0, 0), placement_.Box().size()).contains(inBox);
}

QRectF InlineTextEditor::CaretRect() const
{
    // During composition the cursor stands inside the pre-edit text, which has no positions in the
    // text itself, so the layout is asked in another way.
    const QRectF at = Composing() ? layout_.PreeditRect(preeditCursor_) : layout_.PositionRect(Caret());
    return {std::floor(at.x()), at.y(), 1, at.height()};
}

void InlineTextEditor::SetDecoration(Decoration decoration)
{
    decoration_ = std::move(decoration);
    // Two functions cannot be compared, so each call repaints.
    update();
}

void InlineTextEditor::SetInsertion(const std::optional<int>& index)
{
    if (index != insertion_) {
        insertion_ = index;
        update();
    }
}

void InlineTextEditor::Relayout()
{
    // A box 120 wide leaves 118 for the text; one narrower than both paddings leaves 0, never a
    // negative width.
    const double width = std::max(0.0, placement_.Box().width() - 2 * Padding);
    // The pre-edit text is tied to the caret anew at each layout. It is passed beside the text and
    // never becomes part of it, so it leaves no undo step.
    preedit_.Position = Caret();
    InlineTextLayout::Selection selection {SelectionStart(), SelectionEnd(), {}};
    selection.Format.setBackground(selectionBacking_);
    selection.Format.setForeground(selectionText_);
    layout_.Lay(text_, font_, wrapping_ ? std::optional<double>(width) : std::nullopt, preedit_, selection, this);
    update();
    // The rectangles that input methods ask for come from the layout and may have moved.
    updateMicroFocus();
}

void InlineTextEditor::paintEvent(QPaintEvent*)
{
    // Qt does not support exceptions thrown out of its event handlers, so the painting runs inside
    // the fence.
    ExceptionFence::Run(context_, this, [this] {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setTransform(placement_.BoxToWidget());
        // Only the box is filled; the margin round it stays free for what is drawn outside.
        painter.fillRect(QRectF(QPointF(0, 0), placement_.Box().size()), backing_);

        // Replaces the box transform rather than adding to it, since TextToWidget already contains
        // the box's turn.
        painter.setTransform(TextToWidget());
        painter.setPen(QPen(textColour_, 1));
        layout_.Draw(painter);
        const bool caretShown = hasFocus() && caretOn_ && (!Composing() || preeditCursorShown_);
        if (caretShown) {
            painter.fillRect(CaretRect(), textColour_);
        }
        if (decoration_) {
            painter.save();
            decoration_(painter);
            painter.restore();
        }
    });
}

}
