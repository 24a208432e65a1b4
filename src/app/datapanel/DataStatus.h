// The data status area of the status bar (the row stepper and the data panel's one-line message),
// the label filled with the current row that the canvas shows, and which of its texts would print
// cut or past the label's edges.
#pragma once

#include "appcore/datapanel/RowScenes.h"
#include "core/document/DocumentFields.h"
#include "core/json/Json.h"
#include "rendering/scene/model/GlyphRecord.h"
#include "rendering/scene/model/SceneElementSpans.h"
#include "toolkit/context/UiTimer.h"
#include "toolkit/kit/DesignKit.h"

#include <QPointer>
#include <QString>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

class QHBoxLayout;
class QWidget;

namespace Tamsel {

class LabelTables;
class Scene;
class ShellServices;
class TableData;
class UZiver;

// UI thread only; the services and the tables outlive it.
class DataStatus {
public:
    using Json = Orvane::Core::Json;
    using DocumentPtr = Orvane::Core::DocumentFields::DocumentPtr;

    static constexpr std::chrono::seconds MessageTime {6};

    // `refreshPanel` brings the data panel up to date after the row moved.
    DataStatus(ShellServices& services, LabelTables& tables, std::function<void()> refreshPanel);
    ~DataStatus();
    DataStatus(const DataStatus&) = delete;
    DataStatus& operator=(const DataStatus&) = delete;

    // The area for the status bar, hidden until it has something to show; made once.
    QWidget* Build();
    // The area exists: the window has not deleted its controls yet.
    bool Built() const { return !area_.isNull(); }

    // The text for six seconds; a newer message replaces it and starts the six seconds again.
    void ShowDataMessage(const std::string& text);
    // The shown message; empty while none shows.
    QString Message() const;

    // The stepper while the label uses a column of the table; otherwise only the message.
    void RefreshDataStatus(const DocumentPtr& document, const TableData* table, std::int32_t row);
    // The label filled with the row on the canvas, built again only when its inputs changed.
    void RefreshRowScene(const DocumentPtr& document, const Json* source, const TableData* table, std::int32_t row);
    // `changedSinceLast` as the canvas's SetRowScene takes it.
    void SetRowScene(std::unique_ptr<Scene> scene, std::string key,
        std::optional<std::vector<std::string>> changedSinceLast = std::nullopt);
    const DocumentPtr& RowDocument() const noexcept { return rowDocument_; }
    // The next refresh builds the row scene and the text problems anew.
    void ForgetRowScene();

    // Why the element's text would print cut, for the canvas's marks; none when it fits. After a
    // row step only the texts the row changes are measured again.
    std::optional<std::string> CanvasTextProblem(const std::string& elementId);
    // The texts the last measuring of the text problems looked at, and those of them it laid out
    // itself, without the row scene's layout of the same element.
    std::size_t TextsMeasured() const noexcept { return textsMeasured_; }
    std::size_t TextsLaidOut() const noexcept { return textsLaidOut_; }
    // The numbers the label's counters show now, part of what the text problems are keyed by;
    // read once per panel refresh, not per question.
    void NoteShownCounters(const DocumentPtr& document);

private:
    void BuildStepper();
    // The current row moved by delta, wrapping at both ends.
    void Step(std::int32_t delta);
    // The document with only the elements whose ids are given, and where each stands in the whole.
    struct SomeElements {
        DocumentPtr Document;
        std::vector<std::size_t> Positions;
    };
    static SomeElements OnlyElements(const DocumentPtr& document, const std::set<std::string>& ids);
    // The problems of the document's elements, at `positions` in the row document (all of them,
    // in order, when empty); the others' stay.
    void ComputeTextProblems(const DocumentPtr& document, const std::vector<std::size_t>& positions = {});
    // The glyphs the row scene laid the element out with, when it was laid out from this very
    // element at that position; none otherwise.
    std::optional<std::span<const GlyphRecord>> RowSceneLetters(const Json& element, std::size_t position) const;
    // The ids of the elements the label's last step changed, when the problems were found for the
    // label just before it with all else the same: only they may fit otherwise now. None otherwise.
    std::optional<std::set<std::string>> ChangedByLastStep(const std::string& documentId, bool rowShown, std::int64_t day) const;
    // The local day in days since the epoch, looked up at most once a second.
    std::int64_t Today();

    ShellServices& services_;
    LabelTables& tables_;
    std::function<void()> refreshPanel_;
    // Guarded: the window deletes its controls before its parts.
    QPointer<QWidget> area_;
    QHBoxLayout* areaLayout_ = nullptr;
    QPointer<QWidget> stepper_;
    DesignKit::TokenText* position_ = nullptr;
    // The row and the row count the stepper shows.
    std::int32_t stepRow_ = 0;
    std::int32_t stepCount_ = 0;
    QPointer<UZiver> message_;
    UiTimer messageTimer_;
    RowScenes rowScenes_;
    DocumentPtr rowDocument_;
    // The document the row scene was constructed from and the scene's records of its elements, so
    // that the text problems measure the row's texts with the scene's own layouts. Let go of
    // before the next row, like the row document.
    DocumentPtr rowBuilt_;
    SceneElementSpansPtr rowSpans_;
    GlyphRecordList rowGlyphs_;
    std::string rowSceneKey_;
    bool rowSceneShown_ = false;
    std::string countersShown_;
    std::map<std::string, std::int64_t> counterNumbers_;
    std::int64_t day_ = 0;
    std::chrono::steady_clock::time_point dayCheckedUntil_;
    // What the text problems were found for: the document's id, the session's change count, whether
    // a row scene shows, the day, the counters' numbers and the row scene's key. Compared part by
    // part, since the canvas asks once per text and paint.
    struct TextProblemKey {
        std::string DocumentId;
        std::uint64_t Version = 0;
        bool RowShown = false;
        std::int64_t Day = 0;
        std::string Counters;
        std::string RowScene;
    };
    // Empty until the first question and after ForgetRowScene.
    std::optional<TextProblemKey> textProblemKey_;
    std::map<std::string, std::string> textProblems_;
    // The elements the rows shown since the text problems were found changed; none when unknown.
    std::optional<std::set<std::string>> rowChangedSinceProblems_;
    std::size_t textsMeasured_ = 0;
    std::size_t textsLaidOut_ = 0;
};

}
