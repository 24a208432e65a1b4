// The right panel's property inspector: the header that folds every group, the bar of typed but
// unapplied values, the five groups of rows, the typed rows filled from the label and the selection
// and applied as one edit, and the question that settles typed values before the user leaves them.
// A part of the main window: it reaches the label and the window through the services.
#pragma once

#include "core/json/JsonFwd.h"
#include "mainwindow/inspector/InspectorSelectionGroups.h"
#include "mainwindow/inspector/PendingInspectorInput.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QWidget;

namespace Tamsel {

class AuthoringControls;
class EditorArrangement;
class InlineTyping;
class InspectorDraft;
class ShellServices;
class UButton;
class UZiver;

// UI thread only; the services and the parts it is given outlive it. Its controls are the
// window's, which deletes them before the part.
class PropertyInspector {
public:
    // What the part needs of the main window.
    struct Shell {
        // A save runs; the focus it takes leaves typed values alone.
        std::function<bool()> Saving;
    };

    // The groups become sections of the arrangement; applying ends the typing on the label first.
    PropertyInspector(ShellServices& services, EditorArrangement& arrangement, InlineTyping& typing, Shell shell);
    ~PropertyInspector();
    PropertyInspector(const PropertyInspector&) = delete;
    PropertyInspector& operator=(const PropertyInspector&) = delete;

    // --- Building, in this order ---

    // The header whose title folds or unfolds every group, its caption and band.
    QWidget* BuildHeader();
    // The bar of typed but unapplied values.
    QWidget* BuildDraftBar();
    // The five groups of rows, registered as sections, fields and rows; the rows that are no typed
    // rows are the authoring controls'.
    QWidget* Build(AuthoringControls& controls);
    // The button, focus and canvas guards that settle typed values before the user leaves the
    // inspector; once, after building.
    void SetupDraftBoundary();

    // --- The rows ---

    // Its fields with what was filled into them and what was typed since.
    InspectorDraft& Draft() const noexcept { return *draft_; }
    // Where the window learns of inspector values not yet applied: the draft unless a test put
    // another in its place.
    PendingInspectorInput& Input() const noexcept;
    void SetInput(std::unique_ptr<PendingInspectorInput> input);
    // The unit labels of the length rows show the units of the settings.
    void ApplyUnits();
    // "Свернуть всё" while a right group is open, else "Раскрыть всё".
    void UpdateFoldAllCaption();
    void HideFoldAllCaption();
    // The bar's "Применить" takes a press: values are typed, every number reads and the panel is
    // enabled.
    bool CanApply() const;

    // --- Filled from the label and the selection, and what was typed applied ---

    // Every typed row from the document and the selection unless typed values wait, then every
    // control of the sections brought into line; a selection of other kinds than before opens the
    // groups that edit it (the others stay as they are). Runs at every refresh of the window.
    void Refresh();
    // Every typed row from the document and the selection; no input is pending afterwards.
    void FillProperties();
    // Set while the window fills the inspector: text changes then are its own.
    bool Filling() const noexcept { return filling_; }
    // A control outside the typed rows, brought into line with the selection at every refresh, also
    // while typed values wait; in the order they were added.
    void AddControlRefresh(std::function<void()> refresh);
    void RefreshControls();
    // The typed values as one edit, then filled again; fails, the document unchanged and the input
    // still pending, when a value is refused or the selection changed since typing began.
    void ApplyFields();
    // What writes the typed values into a document; reading them fails as ApplyFields says.
    std::function<void(Orvane::Core::Json& document)> Mutation();
    // A problem shown under a row, its field marked invalid, until typing or the next problem.
    void FieldProblem(const std::string& rowKey, const QString& message);
    void ClearFieldProblem(const std::string& rowKey);

    // --- Typed values settled before leaving the inspector ---

    // True when nothing is left pending: nothing was, or the user applied or dropped it; false when
    // the user chose to stay, the question was already open, or showing it or applying failed (the
    // failure in the error line).
    QCoro::Task<bool> ResolveDraft();
    // The same question under the dialog id and with the question given; applying is offered only
    // while every typed number reads.
    QCoro::Task<bool> Settle(std::string dialogId, std::string question);
    // The question is on screen.
    bool Resolving() const noexcept { return resolving_; }

private:
    void FoldAllRightSections();
    // Opened for the window's eye only: the folds kept in editor-layout.json stay the user's.
    void OpenGroupsForSelection();
    void UpdateDraftBar();
    // The draft's state changed: the typing's context kept or dropped, the canvas's gestures held
    // while values wait.
    void DraftChanged(bool pending);
    QCoro::Task<bool> DraftButtonGate(std::string elementId);
    // Queued after focus moved out of the inspector: asks, and on "stay" gives the inspector's first
    // enabled field the focus back.
    QCoro::Task<> DraftFocusLeft();
    QCoro::Task<> DraftCanvasPressed();

    ShellServices& services_;
    EditorArrangement& arrangement_;
    InlineTyping& typing_;
    Shell shell_;
    bool filling_ = false;
    std::unique_ptr<InspectorDraft> draft_;
    std::unique_ptr<PendingInspectorInput> inputOverride_;
    std::vector<std::function<void()>> controlRefreshes_;
    // The kinds the groups were last opened for: none selected at the start, whose groups are
    // those kept in editor-layout.json.
    InspectorKinds openedFor_;

    UZiver* foldAllCaption_ = nullptr;
    QWidget* draftBar_ = nullptr;
    UButton* applyButton_ = nullptr;
    UZiver* draftStatus_ = nullptr;
    // The unit labels that follow the settings' units.
    std::vector<UZiver*> lengthUnits_;
    // The field problems by row key, and the authoring context typing began in.
    std::map<std::string, QWidget*> fieldProblems_;
    std::optional<std::string> draftContext_;
    bool resolving_ = false;
    // Expires with the part: a question or a guard that awaits a dialog stops when the window went.
    std::shared_ptr<const bool> alive_ = std::make_shared<const bool>(true);
};

}
