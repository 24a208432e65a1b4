// A text typed straight on the label: an editor laid over the text element at its place, size,
// font and rotation, whose text becomes the element's in one edit when the editing ends.
#include "mainwindow/inline/InlineTyping.h"

#include "appcore/fields/InlineFields.h"
#include "appcore/output/FieldCounterStore.h"
#include "appcore/printing/PrintClock.h"
#include "canvas/CanvasScrollHost.h"
#include "canvas/PaperCanvas.h"
#include "core/document/AuthoringValues.h"
#include "core/document/DocumentFields.h"
#include "core/document/DocumentValues.h"
#include "core/document/MediaRules.h"
#include "core/json/Json.h"
#include "core/json/ValueRules.h"
#include "core/services/ScopedFlag.h"
#include "editor/DocumentSession.h"
#include "editor/StageEditor.h"
#include "mainwindow/ShellServices.h"
#include "mainwindow/inline/InlineChipLayer.h"
#include "rendering/fitting/TextFit.h"
#include "toolkit/context/ExceptionFence.h"
#include "toolkit/context/UiContext.h"
#include "toolkit/context/UiDispatcher.h"
#include "toolkit/fields/InlineTextEditor.h"
#include "toolkit/input/RoutedInput.h"
#include "toolkit/layouts/OverlayLayer.h"
#include "toolkit/scrolling/UScroll.h"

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

// One inch of 25.4 mm is 96 pixels at zoom 1 and 192 at zoom 2.
double PixelsOf(double millimetres, double zoom)
{
    return millimetres * PixelsPerInch / 25.4 * zoom;
}

// A quick test for an opening brace only, so a lone brace counts too; the callers then merely
// measure the raw text as well.
bool HasToken(const std::string& text)
{
    return text.find('{') != std::string::npos;
}

// Tells the window when the editor lost the keyboard focus.
class InlineFocusWatch final : public QObject {
public:
    // The watched field is the parent, so the watch is deleted along with it and nobody needs to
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
        // Never consumes the event, so the editor still handles its own loss of focus.
        return false;
    }

private:
    std::function<void()> lost_;
};

}

InlineTyping::InlineTyping(ShellServices& services, CanvasScrollHost& scrollHost, Shell shell)
    : services_(services)
    , context_(services.Context())
    , author_(services.Author())
    , canvas_(services.Canvas())
    , shell_(std::move(shell))
    , overlay_(new OverlayLayer(*scrollHost.View().viewport()))
{
    // Texts and barcodes share one entry, which looks at the element's kind to choose the way of
    // editing.
    canvas_.TextEditRequested.Subscribe([this](const std::string& id) { EditCanvasValue(id); });
    canvas_.BarcodeEditRequested.Subscribe([this](const std::string& id) { EditCanvasValue(id); });
    canvas_.InlineInk = [this] { return Ink(); };
    // The editor's box is in screen pixels, so a viewport resize, a zoom and a moved ruler frame
    // each have to place it again.
    QObject::connect(&scrollHost, &CanvasScrollHost::ViewportResized, overlay_, [this] { Place(); });
    canvas_.ZoomChanged.Subscribe([this] { Place(); });
    canvas_.RulerFrameMoved.Subscribe([this] { Place(); });
    // A press on the canvas beside the editor ends the editing first; a composing input method
    // keeps it, and the press with it.
    RoutedInput::Add(context_, canvas_, RoutedKind::PointerPressed, RoutedPhase::Preview,
        [this](QEvent&, RoutedEvent& routed) {
            // End also refuses when writing the text into the label failed; the press is then
            // swallowed so that the selection cannot move on under the open editor.
            if (editor_ && !End(false)) {
                routed.Handled = true;
            }
        });
}

InlineTyping::~InlineTyping() = default;

void InlineTyping::EditCanvasValue(const std::string& elementId)
{
    const Orvane::Editor::ElementRef element = author_.Element();
    // A request is followed only for the element the author holds now; one that names another
    // element, or an element without a value slot, is ignored.
    if (!element || ValueRules::S(*element, "id") != elementId || !DocumentFields::Slot(*element)) {
        return;
    }
    // A barcode's value is edited in its own dialog; a text that shows fields offers them first,
    // with typing on the label as the way to its value.
    if (ValueRules::S(*element, "kind") == "text") {
        const auto& document = author_.Document()->CurrentShared();
        if (shell_.EditTextFields && document && DocumentFields::Templated(*document, *element)) {
            // The id is captured by value because this may run long after the present call; Begin
            // looks the element up again and does nothing if it has gone.
            std::function<QCoro::Task<>()> typeOnLabel = [this, elementId]() -> QCoro::Task<> {
                services_.Run([this, elementId] { Begin(elementId); });
                co_return;
            };
            ExceptionFence::Guard(context_, &services_.Window(), services_.Execute([this, elementId, typeOnLabel] {
                return shell_.EditTextFields(elementId, typeOnLabel);
            }));
            return;
        }
        services_.Run([&] { Begin(elementId); });
    } else if (DocumentValues::Barcode(ValueRules::S(*element, "kind"))) {
        ExceptionFence::Guard(context_, &services_.Window(),
            services_.Execute([this, elementId] { return shell_.EditBarcodeValue(elementId); }));
    }
}

// Opens the editor over a text element. The stored element stays untouched meanwhile; the typed
// text reaches the document through End, or through a draft copy made with ApplyDraft.
void InlineTyping::Begin(const std::string& elementId)
{
    // An editor already open is ended first with its text kept; if that is refused, it stays and
    // no second one opens.
    if (!End(false)) {
        return;
    }
    const auto& document = author_.Document()->CurrentShared();
    const Json* element = document ? DocumentValues::ElementWithId(*document, elementId) : nullptr;
    if (element == nullptr || ValueRules::S(*element, "kind") != "text" || !AuthoringValues::Editable(*element)) {
        return;
    }
    elementId_ = elementId;
    // The document's id and load generation are remembered with the element, and TypesIn compares
    // them before the text is written anywhere.
    documentId_ = ValueRules::S(*document, "id");
    generation_ = author_.Document()->LoadGeneration();
    canvas_.InlineEditId = elementId;
    canvas_.update();

    auto* field = new InlineTextEditor(context_,
        UiContext::Describe("editor.inline." + *documentId_ + "." + elementId, "Текст на этикетке", "field", "",
            std::nullopt),
        QString::fromStdString(ValueRules::S(*element, "text")), overlay_);
    editor_ = field;
    InlineTextEditor::TextFont font;
    const std::string family = ValueRules::S(*element, "fontFamily");
    font.Family = QString::fromStdString(family.empty() ? std::string("Inter") : family);
    font.Bold = AuthoringValues::Flag(*element, "bold", false);
    font.Italic = AuthoringValues::Flag(*element, "italic", false);
    field->SetTextFont(font);
    // A frame that grows with its text never wraps it: each paragraph is one line.
    field->SetWrapping(AuthoringValues::Flag(*element, "wraps", true) && !AuthoringValues::Flag(*element, "frameAuto", false));
    // Opaque black is used when the element names no foreground.
    field->SetElementColour(QColor::fromRgba(Orvane::Rendering::MediaRules::Color(*element, "foreground", 0xFF000000U)));

    // Subscribed once the starting text is in, so opening the editor does not count as a change.
    field->TextChanged.Subscribe([this] { TrackChanges(); });
    field->SelectionChanged.Subscribe([this] {
        // The chips are attached further down and dropped before the editor goes, so a selection
        // change can arrive without them.
        if (chips_) {
            chips_->QueueSnap();
        }
        canvas_.update();
    });
    new InlineFocusWatch(*field, [this] { FocusLeft(); });
    RoutedInput::Add(context_, *field, RoutedKind::KeyDown, RoutedPhase::Preview,
        [this, field](QEvent& event, RoutedEvent& routed) {
            // While an input method composes, Enter and Escape belong to it and must not end the
            // editing.
            if (field != editor_ || field->Composing()) {
                return;
            }
            const auto& key = static_cast<const QKeyEvent&>(event);
            // Without the keypad flag a key on the number pad is matched like its twin on the main
            // block.
            const Qt::KeyboardModifiers modifiers = key.modifiers() & ~Qt::KeypadModifier;
            const bool enter = key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter;
            // Escape, and Enter with Control or Meta, finish the editing; a plain Enter goes on to
            // the editor.
            if (key.key() == Qt::Key_Escape || (enter && (modifiers & (Qt::ControlModifier | Qt::MetaModifier)))) {
                routed.Handled = true;
                services_.Run([&] {
                    if (key.key() == Qt::Key_Escape) {
                        Escape();
                    } else {
                        End(false);
                    }
                });
                canvas_.setFocus(Qt::OtherFocusReason);
                return;
            }
            // This handler hears keys already handled elsewhere, so the finishing keys work
            // regardless, while chip keys act only on a key nobody has taken.
            if (!routed.Handled && ChipKey(*field, key.key(), modifiers)) {
                routed.Handled = true;
            }
        },
        HandledEvents::Heard);
    AttachChips(*field);
    field->show();
    // Needed before following the text, which returns early for an element whose frame does not
    // grow and would leave the editor unplaced.
    Place();
    FollowTypedText();

    // Once the editor is in the window, so that the focus reaches it.
    context_.Styles().Dispatcher().Post(UiPriority::Normal, context_, field, [this, editor = QPointer<InlineTextEditor>(field)] {
        // By the time this runs the editor may be deleted, or closed and replaced by another; both
        // cases leave the focus alone.
        if (editor && editor == editor_) {
            editor->setFocus(Qt::OtherFocusReason);
            editor->SetCaret(static_cast<int>(editor->Text().size()));
        }
    });
}

void InlineTyping::BeginDrawn(const std::string& elementId)
{
    Begin(elementId);
    // Set after Begin, since ending an earlier editor in there clears the flag. Escape reads it to
    // take back a text drawn but left empty.
    drawn_ = editor_ != nullptr;
}

// The element as it should look now: the preview that follows the typing if there is one,
// otherwise the stored one. Null when nothing is edited or the element has left the document. The
// pointer is for immediate use, as the next keystroke can replace the preview.
const Json* InlineTyping::Element() const
{
    if (!editor_ || !elementId_) {
        return nullptr;
    }
    if (canvas_.InlineEditElement) {
        return &*canvas_.InlineEditElement;
    }
    const auto& document = author_.Document()->CurrentShared();
    return document ? DocumentValues::ElementWithId(*document, *elementId_) : nullptr;
}

// Lays the editor over its element, and is harmless to call at any time: without an edited element
// it returns at once.
void InlineTyping::Place()
{
    const Json* element = Element();
    if (element == nullptr) {
        return;
    }
    const double zoom = canvas_.Zoom();
    // The overlay lies beside the canvas in the viewport, not above it in the tree.
    const QPointF corner = overlay_->mapFromGlobal(
        canvas_.mapToGlobal(canvas_.ToScreen(ValueRules::N(*element, "xMM"), ValueRules::N(*element, "yMM"))));
    double width = ValueRules::N(*element, "widthMM");
    double height = ValueRules::N(*element, "heightMM");
    const std::string raw = editor_->Text().toStdString();
    // The editor shows the tokens themselves, which can be longer than the values that sized the
    // frame. A frame 10 mm wide whose raw text measures 24 mm is laid out at 24 mm.
    if (AuthoringValues::Flag(*element, "frameAuto", false) && !raw.empty() && HasToken(raw)) {
        const auto size = TextFit::Size(*author_.Shaper(), *element, raw, TextFit::UnwrappedWidthMM);
        width = std::max(width, size.width);
        height = std::max(height, size.height);
    }
    InlineTextEditor::TextFont font;
    font.Family = editor_->Font().family();
    font.Bold = editor_->Font().bold();
    font.Italic = editor_->Font().italic();
    // Points are 72 to the inch: 12 pt at zoom 1.5 is 12 * 96 / 72 * 1.5 = 24 pixels.
    font.PixelSize = ValueRules::N(*element, "fontSizePt") * PixelsPerInch / 72.0 * zoom;
    // Set before the lines are measured below, so that their rectangles belong to the font at the
    // present zoom.
    editor_->SetTextFont(font);
    // The least size of 20 by 18 pixels keeps an empty or tiny text visible and within reach of
    // the pointer.
    QSizeF size(std::max(20.0, PixelsOf(width, zoom)), std::max(18.0, PixelsOf(height, zoom)));
    if (AuthoringValues::Flag(*element, "frameAuto", false)) {
        // The screen's font may set a line a little wider than the label's shaping measured it:
        // a growing frame holds every line the editor lays out.
        QRectF lines;
        for (const QRectF& line : editor_->RangeRects(0, static_cast<int>(editor_->Text().size()))) {
            lines = lines.united(line);
        }
        const double padding = 2 * InlineTextEditor::Padding;
        // Only ever enlarges the box; with no lines at all the rectangle is null and just the
        // padding counts.
        size = size.expandedTo(QSizeF(std::ceil(lines.right() + padding + 1), std::ceil(lines.bottom() + padding)));
    }
    const QRectF box(corner, size);
    const auto rotation = element->find("rotation");
    // A rotation that is missing or not a number places the editor upright.
    editor_->SetPlacement(box, rotation != element->end() && rotation->is_number() ? rotation->get<double>() : 0.0);
}

// Sizes a growing frame to the typed text by way of a preview copy handed to the canvas. The
// document does not change, so typing makes no undo steps. Elements with a fixed frame need none
// of this.
void InlineTyping::FollowTypedText()
{
    if (!editor_ || !elementId_) {
        return;
    }
    const auto& document = author_.Document()->CurrentShared();
    const Json* stored = document ? DocumentValues::ElementWithId(*document, *elementId_) : nullptr;
    if (stored == nullptr || !AuthoringValues::Flag(*stored, "frameAuto", false)) {
        return;
    }
    Json preview = *stored;
    const std::string raw = editor_->Text().toStdString();
    std::string filled = raw;
    if (HasToken(raw)) {
        const DocumentFields::ValueMap values
            = DocumentFields::Values(LabelWithFields(), PrintClock::Now(), FieldCounterStore::ShownInProfile);
        // The frame is measured with the fields' present values, since those are what the label
        // prints in place of the tokens.
        filled = DocumentFields::Fill(raw, values);
    }
    // An emptied text without tokens keeps the stored size. With tokens the larger measure wins on
    // each side: values of 30 by 5 mm and tokens of 18 by 6 mm give 30 by 6.
    if (!filled.empty() || HasToken(raw)) {
        auto size = filled.empty() ? TextFit::SizeMM {0, 0} : TextFit::Size(*author_.Shaper(), preview, filled, TextFit::UnwrappedWidthMM);
        if (HasToken(raw)) {
            const auto tokens = TextFit::Size(*author_.Shaper(), preview, raw, TextFit::UnwrappedWidthMM);
            size.width = std::max(size.width, tokens.width);
            size.height = std::max(size.height, tokens.height);
        }
        preview["widthMM"] = size.width;
        preview["heightMM"] = size.height;
    }
    // Handed over before placing, because Element, which Place reads, prefers this preview to the
    // stored element.
    canvas_.InlineEditElement = std::move(preview);
    Place();
    canvas_.update();
}

void InlineTyping::TrackChanges()
{
    FollowTypedText();
    // Counts changes of the text whatever caused them, a paste as well as a key.
    ++keystrokes_;
    shell_.DraftChanged();
}

// The area the editing paints on, in the canvas's coordinates: the text's ink, the chips and, with
// the focus, the caret. An empty text reports none, even while its caret shows.
std::optional<QRectF> InlineTyping::Ink() const
{
    if (!editor_ || editor_->Text().isEmpty()) {
        return std::nullopt;
    }
    std::optional<QRectF> ink = editor_->Ink();
    const auto add = [&ink](const QRectF& rect) { ink = ink ? ink->united(rect) : rect; };
    if (chips_) {
        for (const TokenRange& range : chips_->Ranges()) {
            for (QRectF line : editor_->RangeRects(static_cast<int>(range.Start), static_cast<int>(range.End))) {
                // Repeats the shape ChipRect gives a chip in InlineChipLayer.cpp; the two must
                // change together, or chips would reach outside the area reported here.
                if (line.width() < 4) {
                    line.setWidth(4);
                }
                add(line.adjusted(0.5, 1, -0.5, -1));
            }
        }
    }
    if (editor_->hasFocus()) {
        add(editor_->CaretRect());
    }
    if (!ink) {
        return std::nullopt;
    }
    // A rotated text maps to a tilted shape, so its upright bounds are what is returned.
    return editor_->MapFromText(*ink, canvas_).boundingRect();
}

void InlineTyping::Escape()
{
    if (drawn_ && editor_ && editor_->Text().isEmpty()) {
        // The editor is closed before the undo, so that it never stands over an element that is
        // gone.
        End(true);
        // The text just drawn goes again.
        author_.History(false);
        return;
    }
    // In every other case Escape keeps what was typed, just as clicking elsewhere does.
    End(false);
}

bool InlineTyping::TypesIn(const DocumentSession& session) const
{
    // Loading again can bring back the same id, and the generation tells such a document from the
    // one the editor was opened on.
    return editor_ && session.CurrentShared() && session.LoadGeneration() == generation_
        && session.DocumentID().value_or("") == documentId_;
}

// Writes the typed text into the given document, which may be the live one inside an edit or a
// copy made for saving. An editor must be open: neither it nor the element id is tested here.
void InlineTyping::ApplyDraft(Json& document) const
{
    const std::string text = editor_->Text().toStdString();
    ApplyInlineDraft(document, *elementId_, text, InlineFieldsKept(pendingFields_, text));
}

// Closes the editor, writing its text first unless it is to be discarded. True means no editor
// stands in the caller's way, also when none was open; false means it stays open with its text.
bool InlineTyping::End(bool discard)
{
    // A call that arrives while an ending is under way reports success and leaves the work to the
    // outer one.
    if (!editor_ || ending_) {
        return true;
    }
    // Half-composed text cannot be written, so only a discard may end the editing now.
    if (editor_->Composing() && !discard) {
        return false;
    }
    const Orvane::Core::ScopedFlag ending(ending_);
    // If another document has been loaded meanwhile, the text is not written into it, but the
    // editor closes all the same.
    if (!discard && TypesIn(*author_.Document())) {
        try {
            author_.Edit([this](Json& edited) { ApplyDraft(edited); });
        } catch (...) {
            services_.Error(std::current_exception());
            editor_->setFocus(Qt::OtherFocusReason);
            // The failed edit leaves everything in place, so the user can correct the text and try
            // again.
            return false;
        }
        if (shell_.CaretKept && elementId_) {
            // Read while the editor still exists; a negative caret is reported as 0.
            shell_.CaretKept(*elementId_, static_cast<std::size_t>(std::max(editor_->Caret(), 0)));
        }
    }
    // The layer takes its decoration off the editor as it goes, so it is dropped while the editor
    // is still there.
    chips_.reset();
    pendingFields_.clear();
    canvas_.InlineEditElement.reset();
    editor_->hide();
    // Deleted later because this can run inside the editor's own key handler, which must return
    // first.
    editor_->deleteLater();
    // Cleared at once, as the field lives on until the event loop deletes it; posted calls compare
    // against this to see that their editor is over.
    editor_ = nullptr;
    elementId_.reset();
    documentId_.reset();
    drawn_ = false;
    canvas_.InlineEditId.reset();
    canvas_.update();
    // Typing dropped leaves a draft in the recovery files that the label no longer holds.
    shell_.DraftChanged();
    return true;
}

void InlineTyping::FocusLeft()
{
    // After the focus has settled: another application, the data panel's menu or a save keep the
    // editing open.
    QWidget& window = services_.Window();
    context_.Styles().Dispatcher().Post(UiPriority::Normal, context_, &window,
        [this, &window, field = QPointer<InlineTextEditor>(editor_)] {
            // Checked when the posted call runs, not when the focus left: by then the editor may
            // have been replaced, a hold taken or a save started.
            if (!field || field != editor_ || ending_ || holds_ > 0 || shell_.Saving() || !window.isActiveWindow()) {
                return;
            }
            const QWidget* focused = QApplication::focusWidget();
            // The focus may have come back to the editor or gone to one of its children, which is
            // no leaving. No focused widget in an active window does end the editing.
            if (focused == field || (focused != nullptr && field->isAncestorOf(focused))) {
                return;
            }
            services_.Run([this] { End(false); });
        });
}

}
