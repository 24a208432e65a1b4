// A text typed straight on the label: an editor laid over the text element at its place, size,
// font and rotation, whose text becomes the element's in one edit when the editing ends.
#include "mainwindow/TamselShell.h"

#include "appcore/fields/InlineFields.h"
#include "appcore/output/FieldCounterStore.h"
#include "appcore/printing/PrintClock.h"
#include "canvas/CanvasScrollHost.h"
#include "canvas/PaperCanvas.h"
#include "core/document/AuthoringValues.h"
#include "core/document/DocumentFields.h"
#include "core/document/DocumentValues.h"
#include "core/json/Json.h"
#include "core/json/ValueRules.h"
#include "core/services/ScopedFlag.h"
#include "core/services/TamselError.h"
#include "editor/DocumentSession.h"
#include "mainwindow/inline/InlineChipLayer.h"
#include "rendering/fitting/TextFit.h"
#include "core/document/MediaRules.h"
#include "toolkit/context/ExceptionFence.h"
#include "toolkit/context/UiDispatcher.h"
#include "toolkit/scrolling/UScroll.h"
#include "toolkit/fields/InlineTextEditor.h"
#include "toolkit/input/RoutedInput.h"
#include "toolkit/layouts/OverlayLayer.h"

#include <QApplication>
#include <QKeyEvent>

#include <algorithm>
#include <cmath>

namespace Tamsel {
namespace {

using Orvane::Core::AuthoringValues;
using Orvane::Core::DocumentFields;
using Orvane::Core::DocumentValues;
using Orvane::Core::Json;
using Orvane::Core::ValueRules;

constexpr double PixelsPerInch = 96.0;

// Goes through inches, 25.4 mm each: 50.8 mm at zoom 1.5 gives 50.8 × 96 / 25.4 × 1.5 = 288
// pixels.
double PixelsOf(double millimetres, double zoom)
{
    return millimetres * PixelsPerInch / 25.4 * zoom;
}

// Looks only for an opening brace, so a lone brace in plain text counts too. The callers then just
// fill and measure once more, which costs time but loses nothing.
bool HasToken(const std::string& text)
{
    return text.find('{') != std::string::npos;
}

// Tells the window when the editor lost the keyboard focus.
class InlineFocusWatch final : public QObject {
public:
    // The field becomes the parent, so the watch is destroyed with the editor and nobody has to
    // keep a pointer to it.
    InlineFocusWatch(QWidget& field, std::function<void()> lost)
        : QObject(&field)
        , lost_(std::move(lost))
    {
        field.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::FocusOut) {
            lost_();
        }
        // Not consumed: the editor still has to handle its own focus loss.
        return false;
    }

private:
    std::function<void()> lost_;
};

}

void TamselShell::SetupCanvasAuthoring()
{
    // The overlay is a child of the viewport and not of the canvas, so an editor in it does not
    // move when the canvas does.
    overlay_ = new OverlayLayer(*scrollHost_->View().viewport());
    canvas_->TextEditRequested.Subscribe([this](const std::string& id) { EditCanvasValue(id); });
    canvas_->BarcodeEditRequested.Subscribe([this](const std::string& id) { EditCanvasValue(id); });
    canvas_->ContextRequested.Subscribe([this](const PaperCanvas::ContextRequest& request) {
        Run([&] { CanvasContextMenu(request.Point, request.FromPointer ? ObjectMenuTarget::Pointed : ObjectMenuTarget::Selection); });
    });
    canvas_->InlineInk = [this] { return InlineInk(); };
    // Resizing, zooming and the moving ruler frame each shift the element on screen without
    // touching the editor; each has to place it again. Outside typing the call returns at once.
    connect(scrollHost_, &CanvasScrollHost::ViewportResized, this, [this] { PlaceInline(); });
    canvas_->ZoomChanged.Subscribe([this] { PlaceInline(); });
    canvas_->RulerFrameMoved.Subscribe([this] { PlaceInline(); });
    // A press on the canvas beside the editor ends the editing first; a composing input method
    // keeps it, and the press with it.
    RoutedInput::Add(context_, *canvas_, RoutedKind::PointerPressed, RoutedPhase::Preview,
        [this](QEvent&, RoutedEvent& routed) {
            // A failed write returns false as well, so the press is then held back just as it is
            // for a composing input method.
            if (inline_ && !EndInline(false)) {
                routed.Handled = true;
            }
        });
}

void TamselShell::EditCanvasValue(const std::string& elementId)
{
    // Only the author's current element is edited: a request with another id, or for an element
    // without a value slot, is ignored.
    const Orvane::Editor::ElementRef element = author_.Element();
    if (!element || ValueRules::S(*element, "id") != elementId || !DocumentFields::Slot(*element)) {
        return;
    }
    // A barcode's value is edited in its own dialog. The bound fields of a text belong in the data
    // panel's editor; until it exists a text goes straight to typing on the label.
    if (ValueRules::S(*element, "kind") == "text") {
        Run([&] { BeginInline(elementId); });
    } else if (DocumentValues::Barcode(ValueRules::S(*element, "kind"))) {
        // The id is copied into the lambda, so the dialog's task does not lean on the caller's
        // string.
        ExceptionFence::Guard(context_, this, Execute([this, elementId] { return EditBarcodeValue(elementId); }));
    }
}

void TamselShell::BeginInline(const std::string& elementId)
{
    // If the earlier typing has to stay, no new one starts; there is never more than one editor.
    if (!EndInline(false)) {
        return;
    }
    // Read only after the earlier typing has ended, since that may have edited the document and
    // left an older element pointer stale.
    const auto& document = author_.Document()->CurrentShared();
    const Json* element = document ? DocumentValues::ElementWithId(*document, elementId) : nullptr;
    if (element == nullptr || ValueRules::S(*element, "kind") != "text" || !AuthoringValues::Editable(*element)) {
        return;
    }
    // The element, the label and its load are remembered together; EndInline compares label and
    // load before it writes, so the text cannot land in a label opened or reloaded meanwhile.
    inlineElementId_ = elementId;
    inlineDocumentId_ = ValueRules::S(*document, "id");
    inlineGeneration_ = author_.Document()->LoadGeneration();
    canvas_->InlineEditId = elementId;
    canvas_->update();

    auto* field = new InlineTextEditor(context_,
        UiContext::Describe("editor.inline." + *inlineDocumentId_ + "." + elementId, "Текст на этикетке", "field", "",
            std::nullopt),
        QString::fromStdString(ValueRules::S(*element, "text")), overlay_);
    inline_ = field;
    InlineTextEditor::TextFont font;
    const std::string family = ValueRules::S(*element, "fontFamily");
    font.Family = QString::fromStdString(family.empty() ? std::string("Inter") : family);
    font.Bold = AuthoringValues::Flag(*element, "bold", false);
    font.Italic = AuthoringValues::Flag(*element, "italic", false);
    field->SetTextFont(font);
    // A frame that grows with its text never wraps it: each paragraph is one line.
    field->SetWrapping(AuthoringValues::Flag(*element, "wraps", true) && !AuthoringValues::Flag(*element, "frameAuto", false));
    // An element without a colour is typed in opaque black.
    field->SetElementColour(QColor::fromRgba(Orvane::Rendering::MediaRules::Color(*element, "foreground", 0xFF000000U)));

    field->TextChanged.Subscribe([this] { TrackInlineChanges(); });
    field->SelectionChanged.Subscribe([this] {
        // The subscription is made before the chips are attached, and the chips go before the
        // editor does, hence the test.
        if (chips_) {
            chips_->QueueSnap();
        }
        // The caret is part of the ink reported by InlineInk, so moving it changes what the canvas
        // has to show even when the text stays the same.
        canvas_->update();
    });
    new InlineFocusWatch(*field, [this] { InlineFocusLeft(); });
    RoutedInput::Add(context_, *field, RoutedKind::KeyDown, RoutedPhase::Preview,
        [this, field](QEvent& event, RoutedEvent& routed) {
            // An ended editor lives on until its deferred deletion and may still get keys. While
            // an input method composes, Escape and Enter belong to it.
            if (field != inline_ || field->Composing()) {
                return;
            }
            const auto& key = static_cast<const QKeyEvent&>(event);
            // Keypad keys carry a modifier of their own; left in, it would make a plain keypad
            // arrow look modified to the chip keys.
            const Qt::KeyboardModifiers modifiers = key.modifiers() & ~Qt::KeypadModifier;
            const bool enter = key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter;
            // Enter alone is not taken here and goes on to the editor; only with Ctrl or Meta does
            // it end the typing.
            if (key.key() == Qt::Key_Escape || (enter && (modifiers & (Qt::ControlModifier | Qt::MetaModifier)))) {
                routed.Handled = true;
                Run([&] {
                    if (key.key() == Qt::Key_Escape) {
                        EscapeInlineText();
                    } else {
                        EndInline(false);
                    }
                });
                canvas_->setFocus(Qt::OtherFocusReason);
                return;
            }
            // This handler also hears events already handled, so a key somebody else took must not
            // remove or step over a token as well.
            if (!routed.Handled && InlineChipKey(*field, key.key(), modifiers)) {
                routed.Handled = true;
            }
        },
        HandledEvents::Heard);
    AttachInlineChips(*field);
    field->show();
    // Needed beside FollowTypedText, which returns early for a frame that does not grow with its
    // text and would leave such an editor unplaced.
    PlaceInline();
    FollowTypedText();

    // Once the editor is in the window, so that the focus reaches it.
    styles_.Dispatcher().Post(UiPriority::Normal, context_, field, [this, editor = QPointer<InlineTextEditor>(field)] {
        // The typing may have ended, or another begun, before the posted call runs.
        if (editor && editor == inline_) {
            editor->setFocus(Qt::OtherFocusReason);
            editor->SetCaret(static_cast<int>(editor->Text().size()));
        }
    });
}

// The pointer leads into the preview or the document and holds only until either changes; fetch it
// again after an edit or a call to FollowTypedText.
const Json* TamselShell::InlineElement() const
{
    if (!inline_ || !inlineElementId_) {
        return nullptr;
    }
    if (canvas_->InlineEditElement) {
        return &*canvas_->InlineEditElement;
    }
    const auto& document = author_.Document()->CurrentShared();
    return document ? DocumentValues::ElementWithId(*document, *inlineElementId_) : nullptr;
}

// Takes position, size, font size and rotation afresh from the element each time, so it can be
// called at any moment and as often as needed.
void TamselShell::PlaceInline()
{
    const Json* element = InlineElement();
    if (element == nullptr) {
        return;
    }
    const double zoom = canvas_->Zoom();
    // The overlay lies beside the canvas in the viewport, not above it in the tree.
    const QPointF corner = overlay_->mapFromGlobal(
        canvas_->mapToGlobal(canvas_->ToScreen(ValueRules::N(*element, "xMM"), ValueRules::N(*element, "yMM"))));
    double width = ValueRules::N(*element, "widthMM");
    double height = ValueRules::N(*element, "heightMM");
    const std::string raw = inline_->Text().toStdString();
    // The editor shows the tokens themselves, not their values, so the box must also hold the raw
    // text, which may be longer than the filled one.
    if (AuthoringValues::Flag(*element, "frameAuto", false) && !raw.empty() && HasToken(raw)) {
        const auto size = TextFit::Size(*author_.Shaper(), *element, raw, TextFit::UnwrappedWidthMM);
        width = std::max(width, size.width);
        height = std::max(height, size.height);
    }
    InlineTextEditor::TextFont font;
    font.Family = inline_->Font().family();
    font.Bold = inline_->Font().bold();
    font.Italic = inline_->Font().italic();
    // Points are 1/72 inch: 12 pt at zoom 2 gives 12 × 96 / 72 × 2 = 32 pixels.
    font.PixelSize = ValueRules::N(*element, "fontSizePt") * PixelsPerInch / 72.0 * zoom;
    // Set before the line rectangles are read below, so that they are measured at the new zoom.
    inline_->SetTextFont(font);
    // A lower limit keeps an empty or tiny text reachable: a frame 2 mm wide at zoom 1 is about
    // 7.6 pixels and becomes 20.
    QSizeF size(std::max(20.0, PixelsOf(width, zoom)), std::max(18.0, PixelsOf(height, zoom)));
    if (AuthoringValues::Flag(*element, "frameAuto", false)) {
        // The screen's font may set a line a little wider than the label's shaping measured it:
        // a growing frame holds every line the editor lays out.
        QRectF lines;
        for (const QRectF& line : inline_->RangeRects(0, static_cast<int>(inline_->Text().size()))) {
            lines = lines.united(line);
        }
        const double padding = 2 * InlineTextEditor::Padding;
        // Only ever enlarges the box. With lines reaching 100.3 and a padding of 2 on each side,
        // the width needed is 100.3 + 4 + 1 = 105.3, rounded up to 106.
        size = size.expandedTo(QSizeF(std::ceil(lines.right() + padding + 1), std::ceil(lines.bottom() + padding)));
    }
    const QRectF box(corner, size);
    const auto rotation = element->find("rotation");
    // A missing rotation, or one that is no number, counts as 0.
    inline_->SetPlacement(box, rotation != element->end() && rotation->is_number() ? rotation->get<double>() : 0.0);
}

// Measures the typed text and hands the canvas a resized copy of the element; the document itself
// stays unchanged until EndInline.
void TamselShell::FollowTypedText()
{
    if (!inline_ || !inlineElementId_) {
        return;
    }
    const auto& document = author_.Document()->CurrentShared();
    const Json* stored = document ? DocumentValues::ElementWithId(*document, *inlineElementId_) : nullptr;
    if (stored == nullptr || !AuthoringValues::Flag(*stored, "frameAuto", false)) {
        return;
    }
    // Starts from the stored element and not from the last preview, so the frame can shrink again
    // when text is deleted.
    Json preview = *stored;
    const std::string raw = inline_->Text().toStdString();
    std::string filled = raw;
    if (HasToken(raw)) {
        const DocumentFields::ValueMap values
            = DocumentFields::Values(InlineDocument(), PrintClock::Now(), FieldCounterStore::ShownInProfile);
        filled = DocumentFields::Fill(raw, values);
    }
    // An empty text keeps the stored size. A text of tokens whose values are all empty is measured
    // as 0 × 0 and then raised to the size of the tokens.
    if (!filled.empty() || HasToken(raw)) {
        auto size = filled.empty() ? TextFit::SizeMM {0, 0} : TextFit::Size(*author_.Shaper(), preview, filled, TextFit::UnwrappedWidthMM);
        if (HasToken(raw)) {
            // The larger of both sizes wins in each direction: a value 12 mm wide behind a token
            // 20 mm wide gives a frame of 20 mm.
            const auto tokens = TextFit::Size(*author_.Shaper(), preview, raw, TextFit::UnwrappedWidthMM);
            size.width = std::max(size.width, tokens.width);
            size.height = std::max(size.height, tokens.height);
        }
        preview["widthMM"] = size.width;
        preview["heightMM"] = size.height;
    }
    // Stored before placing, because PlaceInline reads the element through InlineElement, which
    // prefers the preview.
    canvas_->InlineEditElement = std::move(preview);
    PlaceInline();
    canvas_->update();
}

void TamselShell::TrackInlineChanges()
{
    FollowTypedText();
    ++inlineKeystrokes_;
    ScheduleRecovery();
}

// Collects everything in the editor's text coordinates and converts once at the end.
std::optional<QRectF> TamselShell::InlineInk() const
{
    if (!inline_ || inline_->Text().isEmpty()) {
        return std::nullopt;
    }
    std::optional<QRectF> ink = inline_->Ink();
    const auto add = [&ink](const QRectF& rect) { ink = ink ? ink->united(rect) : rect; };
    if (chips_) {
        for (const TokenRange& range : chips_->Ranges()) {
            for (QRectF line : inline_->RangeRects(static_cast<int>(range.Start), static_cast<int>(range.End))) {
                // A chip stays visible even over a very narrow range: 2 pixels are widened to 4,
                // then the inset below leaves 3.
                if (line.width() < 4) {
                    line.setWidth(4);
                }
                add(line.adjusted(0.5, 1, -0.5, -1));
            }
        }
    }
    if (inline_->hasFocus()) {
        add(inline_->CaretRect());
    }
    if (!ink) {
        return std::nullopt;
    }
    // A rotated editor gives a slanted shape, so the upright rectangle around it is returned.
    return inline_->MapFromText(*ink, *canvas_).boundingRect();
}

void TamselShell::EscapeInlineText()
{
    if (inlineNewText_ && inline_ && inline_->Text().isEmpty()) {
        // Dropped, not written, so that no further edit lies on top of the drawing when the
        // history steps back. The flag is tested before this call because EndInline clears it.
        EndInline(true);
        // The text just drawn goes again.
        author_.History(false);
        return;
    }
    EndInline(false);
}

bool TamselShell::EndInline(bool discard)
{
    // With no typing there is nothing to end, and a call arriving while the ending runs, for
    // instance through a focus change, must not start it twice.
    if (!inline_ || inlineEnding_) {
        return true;
    }
    // Only a discard may interrupt a composing input method.
    if (inline_->Composing() && !discard) {
        return false;
    }
    const Orvane::Core::ScopedFlag ending(inlineEnding_);
    if (!discard) {
        const auto& document = author_.Document()->CurrentShared();
        // When this fails, the cleanup below still runs and the typed text goes unwritten.
        const bool same = document && author_.Document()->LoadGeneration() == inlineGeneration_
            && ValueRules::S(*document, "id") == inlineDocumentId_;
        if (same) {
            const std::string text = inline_->Text().toStdString();
            const std::string id = *inlineElementId_;
            try {
                author_.Edit([&](Json& edited) {
                    // Only the fields InlineFieldsKept picks for the final text are passed on, in
                    // the same edit as the text, so one undo takes back both.
                    ApplyInlineDraft(edited, id, text, InlineFieldsKept(pendingFields_, text));
                });
            } catch (...) {
                // Nothing has been torn down yet, so the editor, its text and the pending fields
                // stay for another try; leaving the scope clears the ending flag.
                Error(std::current_exception());
                inline_->setFocus(Qt::OtherFocusReason);
                return false;
            }
        }
    }
    // The chips work on the editor and must go before it.
    DetachInlineChips();
    pendingFields_.clear();
    canvas_->InlineEditElement.reset();
    inline_->hide();
    // Deferred, since this may run inside the editor's own key handler, which still uses it on
    // return.
    inline_->deleteLater();
    // From here the handlers and posted calls that compare their editor with this pointer do
    // nothing.
    inline_ = nullptr;
    inlineElementId_.reset();
    inlineDocumentId_.reset();
    inlineNewText_ = false;
    canvas_->InlineEditId.reset();
    canvas_->update();
    // Typing dropped leaves a draft in the recovery files that the label no longer holds.
    ScheduleRecovery();
    return true;
}

void TamselShell::InlineFocusLeft()
{
    // After the focus has settled: another application, the data panel's menu or a save keep the
    // editing open.
    styles_.Dispatcher().Post(UiPriority::Normal, context_, this, [this, field = QPointer<InlineTextEditor>(inline_)] {
        if (!field || field != inline_ || inlineEnding_ || saving_ || !isActiveWindow()) {
            return;
        }
        const QWidget* focused = QApplication::focusWidget();
        // A focus inside the editor, on itself or a child, keeps the typing. No focused widget at
        // all while the window is active ends it.
        if (focused == field || (focused != nullptr && field->isAncestorOf(focused))) {
            return;
        }
        Run([this] { EndInline(false); });
    });
}

void TamselShell::ApplyInlineDraft(Json& document, const std::string& elementId, const std::string& text,
    const std::vector<Json>& kept) const
{
    // The qualified name reaches the free function; without it the member would be found first and
    // call itself.
    Tamsel::ApplyInlineDraft(document, elementId, text, kept);
}

}
