// The inline editor's input: keys, the pointer, input methods, focus and the blinking caret.
#include "toolkit/fields/InlineTextEditor.h"

#include "appearance/styles/InterfaceStyles.h"
#include "toolkit/context/ExceptionFence.h"
#include "toolkit/context/UiDispatcher.h"
#include "toolkit/fields/TextBoundaries.h"

#include <QGuiApplication>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyleHints>
#include <QTextCharFormat>

#include <algorithm>
#include <chrono>

namespace Tamsel {
namespace {

// The modifiers that change what a key means; the keypad's flag does not.
Qt::KeyboardModifiers MeaningfulModifiers(const QKeyEvent& key)
{
    return key.modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
}

bool IsChord(const QKeyEvent& key, Qt::Key code, Qt::KeyboardModifiers modifiers)
{
    // The modifiers must match exactly, so Ctrl+Shift+Z is not taken for Ctrl+Z, and the order of
    // the tests in EditKey does not decide between such chords.
    return key.key() == code && MeaningfulModifiers(key) == modifiers;
}

// Characters that typing may put into the text: none of the control characters.
bool TypesText(const QKeyEvent& key)
{
    const QString text = key.text();
    if (text.isEmpty() || (MeaningfulModifiers(key) & (Qt::ControlModifier | Qt::MetaModifier))) {
        return false;
    }
    // A single control character rejects the whole text. Escape and Tab carry such characters, so
    // they are not typed.
    return std::none_of(text.begin(), text.end(), [](QChar c) { return c.category() == QChar::Other_Control; });
}

}

bool InlineTextEditor::event(QEvent* event)
{
    // The base class goes first and hands the event to the handlers below; what follows only adds
    // to that, and its answer is returned unchanged.
    const bool handled = QWidget::event(event);
    switch (event->type()) {
    case QEvent::FocusIn:
    case QEvent::FocusOut:
    case QEvent::EnabledChange:
        ExceptionFence::Run(context_, this, [this] {
            // Apply picks the colours for the new focus or enabled state; ShowCaret then starts
            // the blinking on gaining the focus and stops it on losing it.
            Apply();
            ShowCaret();
        });
        break;
    case QEvent::Hide:
        // An input method does not compose in a hidden control.
        if (Composing()) {
            // The unfinished composition is dropped, not committed: the text and its undo steps
            // stay as they were.
            preedit_ = {};
            Relayout();
        }
        break;
    default:
        break;
    }
    return handled;
}

void InlineTextEditor::keyPressEvent(QKeyEvent* event)
{
    bool taken = false;
    // MoveKey is asked only when EditKey declines, and the key counts as not taken until one of
    // them says otherwise.
    ExceptionFence::Run(context_, this, [&] { taken = EditKey(*event) || MoveKey(*event); });
    // A key that is not accepted goes on to the parent widget.
    event->setAccepted(taken);
}

bool InlineTextEditor::EditKey(const QKeyEvent& key)
{
    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
    const Qt::KeyboardModifiers ctrlShift = Qt::ControlModifier | Qt::ShiftModifier;
    if (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter) {
        // Ctrl+Enter and Meta+Enter end the editing, which the window takes before the editor.
        if (MeaningfulModifiers(key) & ~Qt::KeyboardModifiers(Qt::ShiftModifier)) {
            return false;
        }
        // Shift+Enter comes here too and gives the same line break, since positions and paragraphs
        // know only "\n".
        Replace(SelectionStart(), SelectionEnd(), QStringLiteral("\n"), TextChangeKind::Typing);
    } else if (IsChord(key, Qt::Key_Backspace, {}) || IsChord(key, Qt::Key_Backspace, Qt::ShiftModifier)) {
        DeleteBackward();
    } else if (IsChord(key, Qt::Key_Delete, {})) {
        DeleteForward();
    } else if (IsChord(key, Qt::Key_A, ctrl)) {
        SelectAll();
    } else if (IsChord(key, Qt::Key_C, ctrl) || IsChord(key, Qt::Key_Insert, ctrl)) {
        Copy();
    } else if (IsChord(key, Qt::Key_X, ctrl) || IsChord(key, Qt::Key_Delete, Qt::ShiftModifier)) {
        Cut();
    } else if (IsChord(key, Qt::Key_V, ctrl) || IsChord(key, Qt::Key_Insert, Qt::ShiftModifier)) {
        Paste();
    } else if (IsChord(key, Qt::Key_Z, ctrl)) {
        Undo();
    } else if (IsChord(key, Qt::Key_Z, ctrlShift) || IsChord(key, Qt::Key_Y, ctrl)) {
        Redo();
    } else if (TypesText(key)) {
        // Reached after the chords have been tried. An unknown Ctrl chord types nothing, as
        // TypesText refuses it, and passes on to MoveKey.
        Replace(SelectionStart(), SelectionEnd(), key.text(), TextChangeKind::Typing);
    } else {
        return false;
    }
    // True even when the command found nothing to do, such as Undo without a step, so that the key
    // does not travel on to the parent.
    return true;
}

bool InlineTextEditor::MoveKey(const QKeyEvent& key)
{
    const Qt::KeyboardModifiers chord = MeaningfulModifiers(key);
    const bool extend = chord.testFlag(Qt::ShiftModifier);
    const bool words = chord.testFlag(Qt::ControlModifier);
    // Alt and Meta chords are left to others; only Shift and Ctrl have a meaning for moves.
    if (chord & ~Qt::KeyboardModifiers(Qt::ShiftModifier | Qt::ControlModifier)) {
        return false;
    }
    const bool selected = HasSelection();
    const int caret = Caret();
    int target = caret;
    bool keepGoal = false;
    switch (key.key()) {
    case Qt::Key_Left:
        // Without Shift or Ctrl, a selection collapses to its near edge instead of moving on by a
        // character. With 2 to 6 selected and the caret at 6, Left goes to 2, while Shift+Left
        // steps back from 6 and keeps the anchor at 2.
        target = words ? TextBoundaries::PreviousWordStart(text_, caret)
            : selected && !extend ? SelectionStart()
                                  : TextBoundaries::PreviousCharacter(text_, caret);
        break;
    case Qt::Key_Right:
        target = words ? TextBoundaries::NextWordStart(text_, caret)
            : selected && !extend ? SelectionEnd()
                                  : TextBoundaries::NextCharacter(text_, caret);
        break;
    case Qt::Key_Up:
    case Qt::Key_Down:
        if (words) {
            return false;
        }
        target = VerticalTarget(key.key() == Qt::Key_Up ? -1 : 1);
        // VerticalTarget has just stored the x to aim at, which Select would otherwise forget.
        keepGoal = true;
        break;
    case Qt::Key_Home:
        // Home and End work on the line of the layout the caret is in; with Ctrl they go to the
        // ends of the whole text.
        target = words ? 0 : layout_.LineStart(layout_.LineOf(caret));
        break;
    case Qt::Key_End:
        target = words ? static_cast<int>(text_.size()) : layout_.LineEnd(layout_.LineOf(caret));
        break;
    default:
        return false;
    }
    // Passing the target as the anchor too is what clears a selection when Shift is not held.
    Select(extend ? Anchor() : target, target, keepGoal);
    // Even a move that changes nothing shows the caret at once.
    ShowCaret();
    return true;
}

int InlineTextEditor::VerticalTarget(int direction)
{
    // The first step takes the caret's x and later steps reuse it. From x 80, going down over a
    // line only 30 wide and on to a long one, the caret aims at 80 again, not at 30.
    const double x = goalX_.value_or(layout_.PositionRect(Caret()).x());
    goalX_ = x;
    const int line = layout_.LineOf(Caret()) + direction;
    if (line < 0) {
        // Up on the first line goes to the start of the text, and Down on the last to its end. The
        // stored x is kept, so the opposite key returns to the old column.
        return 0;
    }
    if (line >= layout_.LineCount()) {
        return static_cast<int>(text_.size());
    }
    // Aiming at the middle of the line's height keeps the hit clear of the lines above and below.
    return layout_.HitTest(QPointF(x, layout_.LineRect(line).center().y()));
}

int InlineTextEditor::PointerPosition(const QMouseEvent& event) const
{
    // The event's position is in the turned widget, so it is turned back before the layout is
    // asked.
    return layout_.HitTest(TextToWidget().inverted().map(event.position()));
}

void InlineTextEditor::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        // Other buttons are passed on to the parent.
        event->ignore();
        return;
    }
    ExceptionFence::Run(context_, this, [this, event] {
        if (Composing()) {
            // Committing can change the text and the layout, so it is asked for before the
            // pointer's position is worked out.
            QGuiApplication::inputMethod()->commit();
        }
        const int at = PointerPosition(*event);
        const bool extend = event->modifiers().testFlag(Qt::ShiftModifier);
        // Shift keeps the anchor: with the anchor at 3, a click at 9 selects 3 to 9. Otherwise the
        // click sets both ends and so starts a new selection to drag from.
        Select(extend ? Anchor() : at, at);
        dragging_ = true;
    });
}

void InlineTextEditor::mouseMoveEvent(QMouseEvent* event)
{
    // The flag shuts out moves that follow a double click; the button test ends a drag whose
    // release never arrived here.
    if (!dragging_ || !(event->buttons() & Qt::LeftButton)) {
        return;
    }
    ExceptionFence::Run(context_, this, [this, event] { Select(Anchor(), PointerPosition(*event)); });
}

void InlineTextEditor::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        dragging_ = false;
    }
}

void InlineTextEditor::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    ExceptionFence::Run(context_, this, [this, event] {
        const QPointF at = TextToWidget().inverted().map(event->position());
        // The character under the pointer is wanted, not the nearest position between characters,
        // which on the right half of a word's last letter lies already behind the word.
        const auto [start, end] = TextBoundaries::PieceAt(text_, layout_.CharacterAt(at));
        Select(start, end);
        // A double click arrives in place of the second press, so the button is still down;
        // without this, a small move could reduce the chosen piece to a drag selection.
        dragging_ = false;
    });
}

void InlineTextEditor::inputMethodEvent(QInputMethodEvent* event)
{
    ExceptionFence::Run(context_, this, [this, event] { TakeInputMethod(*event); });
    event->accept();
}

// The text is changed first, then the pre-edit text is rebuilt, then laid out at the caret which
// the change left.
void InlineTextEditor::TakeInputMethod(const QInputMethodEvent& event)
{
    const QString& commit = event.commitString();
    int from = SelectionStart();
    int to = SelectionEnd();
    // The replacement range counts from the caret and is used only when nothing is selected. With
    // the caret at 5, a start of -2 and a length of 2 give 3 to 5; committing "X" then turns
    // "abcde" into "abcX".
    if (from == to && (event.replacementStart() != 0 || event.replacementLength() > 0)) {
        from = std::clamp(Caret() + event.replacementStart(), 0, static_cast<int>(text_.size()));
        to = std::clamp(from + event.replacementLength(), from, static_cast<int>(text_.size()));
    }
    // What the input method types replaces the selection, as typing would, and so does a
    // composition that begins over it.
    const bool typesOver = !commit.isEmpty() || event.replacementLength() > 0 || !event.preeditString().isEmpty();
    // A composition that begins with nothing selected and nothing to replace leaves the text
    // alone, so it adds no undo step.
    if (typesOver && (from != to || !commit.isEmpty())) {
        Replace(from, to, commit, TextChangeKind::Typing);
    }

    // Each event describes the whole pre-edit text, so nothing is carried over from the one
    // before, and an empty string ends the composition. Unless an attribute says otherwise, the
    // cursor is shown at its end.
    preedit_ = {};
    preedit_.Text = event.preeditString();
    preeditCursor_ = static_cast<int>(preedit_.Text.size());
    preeditCursorShown_ = true;
    if (!preedit_.Text.isEmpty()) {
        QTextCharFormat underline;
        underline.setUnderlineStyle(QTextCharFormat::SingleUnderline);
        preedit_.Formats.append({0, static_cast<int>(preedit_.Text.size()), underline});
    }
    for (const QInputMethodEvent::Attribute& attribute : event.attributes()) {
        switch (attribute.type) {
        case QInputMethodEvent::Cursor:
            preeditCursor_ = attribute.start;
            // A cursor of length 0 asks for a hidden cursor, which paintEvent respects while
            // composing.
            preeditCursorShown_ = attribute.length > 0;
            break;
        case QInputMethodEvent::TextFormat:
            if (const QTextCharFormat format = attribute.value.value<QTextFormat>().toCharFormat(); format.isValid()) {
                preedit_.Formats.append({attribute.start, attribute.length, format});
            }
            break;
        case QInputMethodEvent::Selection:
            if (preedit_.Text.isEmpty()) {
                Select(attribute.start, attribute.start + attribute.length);
            }
            break;
        default:
            break;
        }
    }
    // Needed even after Replace has laid out the text, because the pre-edit text has changed since
    // then.
    Relayout();
    ShowCaret();
}

QVariant InlineTextEditor::inputMethodQuery(Qt::InputMethodQuery query) const
{
    // Input methods see the paragraph the caret is in, as in Qt's own multi-line editors.
    const int caret = Caret();
    // With no break before the caret the search gives -1, and adding 1 makes that 0. Caret 0 is
    // set apart because a search from -1 would begin at the end of the text. In "ab\ncd" with the
    // caret at 4, the paragraph is 3 to 5 and the cursor position reported is 1.
    const int start = caret == 0 ? 0 : static_cast<int>(text_.lastIndexOf(QLatin1Char('\n'), caret - 1)) + 1;
    const qsizetype lineBreak = text_.indexOf(QLatin1Char('\n'), caret);
    const int end = lineBreak < 0 ? static_cast<int>(text_.size()) : static_cast<int>(lineBreak);
    switch (query) {
    case Qt::ImEnabled:
        return isEnabled();
    case Qt::ImHints:
        return static_cast<int>(Qt::ImhMultiLine);
    case Qt::ImFont:
        return font_;
    case Qt::ImCursorRectangle:
        // The query wants an upright rectangle, so a turned caret is reported by its bounds.
        return TextToWidget().mapRect(CaretRect());
    case Qt::ImAnchorRectangle:
        return TextToWidget().mapRect(PositionRect(Anchor()));
    case Qt::ImCursorPosition:
        return caret - start;
    case Qt::ImAnchorPosition:
        // An anchor in another paragraph is moved to the nearest end of this one: in the example
        // above, an anchor at 0 would give -3 and is reported as 0.
        return std::clamp(Anchor() - start, 0, end - start);
    case Qt::ImSurroundingText:
        return text_.mid(start, end - start);
    case Qt::ImTextBeforeCursor:
        return text_.mid(start, caret - start);
    case Qt::ImTextAfterCursor:
        return text_.mid(caret, end - caret);
    case Qt::ImCurrentSelection:
        return SelectedText();
    default:
        return QWidget::inputMethodQuery(query);
    }
}

void InlineTextEditor::ShowCaret()
{
    // Blinking starts over with the caret visible, so it stays in sight while the user types or
    // moves it.
    caretOn_ = true;
    ArmBlink();
    update();
}

void InlineTextEditor::ArmBlink()
{
    // Read at every arming, so a changed system setting takes effect from the next blink.
    const int flash = QGuiApplication::styleHints()->cursorFlashTime();
    // A flash time of zero means a caret that does not blink. It then stays shown, as ShowCaret
    // has just switched it on.
    if (!hasFocus() || flash <= 0) {
        blink_.Cancel();
        return;
    }
    // One flash is the caret shown and then hidden.
    blink_ = binding_.Styles().Dispatcher().After(std::chrono::milliseconds(flash / 2), UiPriority::Render, context_, this,
        [this] {
            // Each run switches the caret once and arms the next: a flash time of 1000 ms switches
            // it every 500.
            caretOn_ = !caretOn_;
            update();
            ArmBlink();
        });
}

}
