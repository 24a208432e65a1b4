// A text typed straight on the label: an editor laid over the text element at its place, size,
// font and rotation, its field tokens drawn as chips, whose text becomes the element's in one edit
// when the typing ends. A part of the main window: it reaches the label, the canvas and the window
// through the window's services.
#pragma once

#include "appcore/fields/InlineTokens.h"
#include "core/json/JsonFwd.h"
#include "toolkit/fields/InlineTextEditor.h"

#include <QPointer>
#include <QRectF>
#include <QString>

#include <qcoro/qcorotask.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QPoint;

namespace Tamsel {

class CanvasScrollHost;
class DocumentSession;
class InlineChipLayer;
class OverlayLayer;
class PaperCanvas;
class ShellServices;
class StageEditor;
class UiContext;

// UI thread only; the services and the scroll host outlive the part.
class InlineTyping {
public:
    // What the part needs of the main window.
    struct Shell {
        // The value dialog of the barcode with the id, for a value edit the canvas asks for.
        std::function<QCoro::Task<>(std::string)> EditBarcodeValue;
        // The typed text changed or was dropped: the recovery files follow it.
        std::function<void()> DraftChanged;
        // A save runs; the focus it takes keeps the typing.
        std::function<bool()> Saving;
        // The typing on the element was written with the caret there (UTF-16 units).
        std::function<void(const std::string& elementId, std::size_t caret)> CaretKept;
        // The fields a text holds offered for editing, with typing on the label as its value's editor.
        std::function<QCoro::Task<>(std::string elementId, std::function<QCoro::Task<>()> typeOnLabel)> EditTextFields;
    };

    // Lays its overlay over the scroll host's viewport and hears the canvas's value edits.
    InlineTyping(ShellServices& services, CanvasScrollHost& scrollHost, Shell shell);
    ~InlineTyping();
    InlineTyping(const InlineTyping&) = delete;
    InlineTyping& operator=(const InlineTyping&) = delete;

    // A value edit the canvas asks for (a double click): a text is typed on the label, a barcode's
    // value goes to its dialog.
    void EditCanvasValue(const std::string& elementId);
    // Typing starts on the text element, any typing under way ended first; nothing for an element
    // that is no text or may not be changed.
    void Begin(const std::string& elementId);
    // The same for a text just drawn with the tool, which Escape with no text takes back.
    void BeginDrawn(const std::string& elementId);
    // Ends the typing: its text written as one edit (`discard` false) or dropped. False when the
    // typing stays: an input method still composes, or writing failed (shown in the error line).
    // Nothing is written when the editor meanwhile holds another label or a reloaded one.
    bool End(bool discard);
    // Escape: a text just drawn and left empty goes again; any other typing is kept.
    void Escape();
    // The editor laid over its element at the canvas's zoom, and an automatic frame previewed at the
    // typed text's size.
    void Place();
    void FollowTypedText();
    // What the typed text covers on the canvas: its ink, its chips and the caret.
    std::optional<QRectF> Ink() const;

    // The editor while typing runs, else none.
    InlineTextEditor* Editor() const noexcept { return editor_; }
    const std::optional<std::string>& ElementId() const noexcept { return elementId_; }
    // Changes of the typed text since the part was made.
    std::uint64_t Keystrokes() const noexcept { return keystrokes_; }
    // Typing runs on the session's label, in the load it began in.
    bool TypesIn(const DocumentSession& session) const;
    // The typed text written into a document of the label typed on: the fields made while typing
    // whose tokens stay added, the element's text set; "STALE_TEXT" when the document holds no such
    // text element. Only while typing runs.
    void ApplyDraft(Orvane::Core::Json& document) const;

    // The token of a data panel's field key, the field made for it kept aside; none for a key that
    // gives none. Fails with the refusals of the field rules.
    std::optional<std::string> TokenFor(const std::string& key, const std::string& sample);
    // Puts the token at the index (clamped) or over the selection; the editor takes the focus.
    void InsertToken(const std::string& token, std::optional<int> index);
    // Where a field dropped at the screen point would go: a boundary of the typed text's tokens;
    // none outside the editor.
    std::optional<int> DropIndex(const QPoint& globalPoint) const;
    void SetInsertion(const std::optional<int>& index);
    // A field picked for the element while it is typed on: put in at the selection. False when
    // that element is not being typed on.
    bool InsertPicked(const std::string& elementId, const std::string& key, const std::string& sample);
    // While held (a menu opened for the typed object), the focus leaving does not end the typing.
    void Hold(bool held) { holds_ += held ? 1 : -1; }

private:
    // The element the editor lies over: the preview of a growing frame, else the document's.
    const Orvane::Core::Json* Element() const;
    void TrackChanges();
    // Posted: typing ends when the focus went elsewhere in the window.
    void FocusLeft();
    // The field names of the label and of the fields made while typing.
    FieldNameSet FieldNames() const;
    // The label with the fields made while typing added to its variables.
    Orvane::Core::Json LabelWithFields() const;
    void AttachChips(InlineTextEditor& field);
    // Backspace, Delete, Left and Right over a whole token; true when the key was taken.
    bool ChipKey(InlineTextEditor& field, int key, Qt::KeyboardModifiers modifiers);

    ShellServices& services_;
    UiContext& context_;
    StageEditor& author_;
    PaperCanvas& canvas_;
    Shell shell_;
    OverlayLayer* overlay_ = nullptr;
    // The editor and its element, the label and load it began in.
    QPointer<InlineTextEditor> editor_;
    std::optional<std::string> elementId_;
    std::optional<std::string> documentId_;
    std::uint64_t generation_ = 0;
    bool ending_ = false;
    // The text was drawn with the tool just before the typing began.
    bool drawn_ = false;
    std::uint64_t keystrokes_ = 0;
    std::unique_ptr<InlineChipLayer> chips_;
    // Fields made while typing, added to the label only while their token stays in the text.
    std::vector<Orvane::Core::Json> pendingFields_;
    int holds_ = 0;
};

}
