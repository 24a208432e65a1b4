// The multi-line text editor laid over a label's text on the canvas: its own layout, editing, undo,
// clipboard and input methods, drawn turned about its box's centre.
#pragma once

#include "appearance/elements/IUiBound.h"
#include "appearance/elements/UiBinding.h"
#include "appearance/elements/UiDescriptor.h"
#include "toolkit/context/UiEvent.h"
#include "toolkit/context/UiTimer.h"
#include "toolkit/fields/ImeComposing.h"
#include "toolkit/fields/InlinePlacement.h"
#include "toolkit/fields/InlineTextLayout.h"
#include "toolkit/fields/TextEditHistory.h"

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QList>
#include <QPolygonF>
#include <QRectF>
#include <QString>
#include <QTransform>
#include <QWidget>

#include <functional>
#include <optional>

class QPainter;

namespace Tamsel {

class UiContext;

// The widget holds its box turned: it is as large as the rotated box and a margin, and its mask is
// that shape, so that the pointer elsewhere reaches what lies below. Text coordinates have the first
// line's top left at (0, 0); they sit at TextOrigin in the unrotated box. Positions are UTF-16
// indexes of the text, 0 to its length; line breaks are "\n". The colours come from the style engine
// as a content field's (family "field", without text and font parts); the caller sets the font.
// UI thread only; the context and its style engine must outlive the editor.
class InlineTextEditor final : public QWidget, public IUiBound, public ImeComposing {
    Q_OBJECT

public:
    // Between the box's edges and the text.
    static constexpr double Padding = 1;

    struct TextFont {
        QString Family = QStringLiteral("Inter");
        bool Bold = false;
        bool Italic = false;
        // Fractions are kept: the text matches the label drawn at any zoom.
        double PixelSize = 13;
    };

    // The accessible name is the descriptor's name. The binding's registration failures leave the
    // constructor.
    InlineTextEditor(UiContext& context, UiDescriptor descriptor, const QString& text, QWidget* parent = nullptr);

    UiBinding& Binding() override { return binding_; }
    const UiDescriptor& Descriptor() const noexcept { return binding_.Descriptor(); }
    // Resolves the colours for the current state and repaints.
    void Apply();

    // --- Place and look ---

    // The box unrotated in the parent's coordinates, turned by the degrees (clockwise) about its centre.
    void SetPlacement(const QRectF& box, double degrees);
    const InlinePlacement& Placement() const noexcept { return placement_; }
    void SetTextFont(const TextFont& font);
    const QFont& Font() const noexcept { return font_; }
    // On by default: lines wrap at the box's width; off keeps every paragraph on one line.
    bool Wrapping() const noexcept { return wrapping_; }
    void SetWrapping(bool wrapping);
    // The colour of the label element being edited: the text takes it and no backing is drawn, so
    // the label shows through. None: the style engine's text and backing.
    void SetElementColour(const std::optional<QColor>& colour);

    // --- Text and selection ---

    const QString& Text() const noexcept { return text_; }
    // Replaces the text and forgets the undo steps; the caret goes to the end.
    void SetText(const QString& text);
    int Caret() const noexcept { return selection_.Caret; }
    // Where a selection was extended from; the caret when nothing is selected.
    int Anchor() const noexcept { return selection_.Anchor; }
    int SelectionStart() const noexcept;
    int SelectionEnd() const noexcept;
    bool HasSelection() const noexcept { return selection_.Anchor != selection_.Caret; }
    QString SelectedText() const;
    // Selects from start to end, the caret at end (start above end selects backwards); both held to
    // the text.
    void SetSelection(int start, int end);
    // The caret at the index, nothing selected.
    void SetCaret(int index) { SetSelection(index, index); }

    // The caret, the selection's start or its end changed.
    UiEvent<> SelectionChanged;
    UiEvent<> TextChanged;

    // --- Edits, each one undo step ---

    // Replaces the selection with the text.
    void Insert(const QString& text);
    void SelectAll();
    void Copy() const;
    void Cut();
    void Paste();
    // The selection, else the character before the caret (Backspace), or after it (Delete).
    void DeleteBackward();
    void DeleteForward();
    void Undo();
    void Redo();
    bool CanUndo() const noexcept { return history_.CanUndo(); }
    bool CanRedo() const noexcept { return history_.CanRedo(); }

    // --- Geometry in text coordinates ---

    // Where text coordinates begin in the unrotated box.
    QPointF TextOrigin() const noexcept { return {Padding, Padding}; }
    // Text coordinates to the editor's widget coordinates, through the rotation.
    QTransform TextToWidget() const;
    // A point or a rectangle of the text in another widget's coordinates (a turned rectangle is a
    // polygon), and a point of another widget in text coordinates.
    QPointF MapFromText(const QPointF& point, const QWidget& target) const;
    QPolygonF MapFromText(const QRectF& rect, const QWidget& target) const;
    QPointF MapToText(const QPointF& point, const QWidget& source) const;
    // The point of the source widget lies on the turned box.
    bool BoxContains(const QPointF& point, const QWidget& source) const;

    // One rectangle per line the range [start, end) covers.
    QList<QRectF> RangeRects(int start, int end) const { return layout_.RangeRects(start, end); }
    // The union of the glyphs' outlines; none for a text without ink.
    std::optional<QRectF> Ink() const { return layout_.Ink(); }
    // Zero wide at the position's x, as high as its line.
    QRectF PositionRect(int index) const { return layout_.PositionRect(index); }
    // The caret's column, 1 wide at its x rounded down; inside a pre-edit text at its cursor.
    QRectF CaretRect() const;
    // The position nearest to a point in text coordinates.
    int HitTest(const QPointF& point) const { return layout_.HitTest(point); }

    // --- Input methods ---

    bool Composing() const noexcept override { return !preedit_.Text.isEmpty(); }
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

    // --- Drawn by the caller ---

    // Painted above the text in text coordinates, after the caret.
    using Decoration = std::function<void(QPainter& painter)>;
    void SetDecoration(Decoration decoration);
    // A position the caller marks (where a drop would insert); repaints when it changes.
    const std::optional<int>& Insertion() const noexcept { return insertion_; }
    void SetInsertion(const std::optional<int>& index);

    QSize sizeHint() const override { return placement_.Geometry().size(); }

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;

private:
    // Keys: true when the key was the editor's.
    bool EditKey(const QKeyEvent& key);
    bool MoveKey(const QKeyEvent& key);
    int VerticalTarget(int direction);
    void TakeInputMethod(const QInputMethodEvent& event);

    // Replaces [from, to) with the text as one change of the kind, the caret after the new text.
    void Replace(int from, int to, const QString& with, TextChangeKind kind);
    // Undoes (true) or redoes one change.
    void Replay(const TextChange& change, bool back);
    // After the text changed: the selection it leaves, the layout, and the news.
    void TakeChange(const CaretSelection& selection);
    // Sets the selection; keepGoal keeps the x that Up and Down aim at.
    void Select(int anchor, int caret, bool keepGoal = false);
    void Relayout();
    void ShowCaret();
    void ArmBlink();
    int PointerPosition(const QMouseEvent& event) const;

    UiContext& context_;
    UiBinding binding_;
    InlinePlacement placement_;
    QFont font_;
    bool wrapping_ = true;
    std::optional<QColor> elementColour_;
    QString text_;
    CaretSelection selection_;
    InlineTextLayout::Preedit preedit_;
    // Where the input method puts its cursor in the pre-edit text, and whether it shows one.
    int preeditCursor_ = 0;
    bool preeditCursorShown_ = true;
    InlineTextLayout layout_;
    TextEditHistory history_;
    // The x that Up and Down keep to while they repeat.
    std::optional<double> goalX_;
    bool dragging_ = false;
    bool caretOn_ = true;
    UiTimer blink_;
    Decoration decoration_;
    std::optional<int> insertion_;
    QBrush textColour_;
    QBrush backing_;
    QBrush selectionBacking_;
    QBrush selectionText_;
};

}
