// The inspector's draft: texts typed into its fields and not applied yet, told apart from the texts
// the window filled in, with Enter applying and Escape dropping them.
#pragma once

#include "mainwindow/inspector/PendingInspectorInput.h"

#include <QPointer>
#include <QString>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

class QKeyEvent;
class QWidget;

namespace Tamsel {

class UField;
class UiContext;

// A field takes part once something filled it: until then it is disabled. UI thread only; the
// context and the hooks' targets must outlive it.
class InspectorDraft final : public PendingInspectorInput {
public:
    struct Hooks {
        // The window's flag, set while it fills the inspector: text changes then are its own.
        bool& filling;
        // Runs a user action as the window runs them, its failure shown in the error line.
        std::function<void(const std::function<void()>&)> run;
        // After every change of the draft's state, with whether a draft is pending.
        std::function<void(bool pending)> changed;
    };

    InspectorDraft(UiContext& context, Hooks hooks);
    InspectorDraft(const InspectorDraft&) = delete;
    InspectorDraft& operator=(const InspectorDraft&) = delete;

    // The field of a property row, under the row key ("ziver.widthMM"); a hidden row's field never
    // counts for the draft, whatever it shows.
    void Track(const std::string& rowKey, UField& field, QWidget& row);

    // The texts filled in from the selection, by row key: each named field shows its text and takes
    // input unless it is among `closed`; every other field is emptied and takes none. The draft is
    // cleared.
    void Fill(const std::map<std::string, QString>& texts, const std::set<std::string>& closed = {});
    // The texts last filled in; a field without an entry is one nothing filled.
    const std::map<std::string, QString>& Filled() const noexcept { return filled_; }

    // Some shown field holds a text other than the one filled into it.
    bool Pending() const noexcept override { return pending_; }
    // The typed texts of the shown fields that differ from what was filled, by row key.
    std::map<std::string, QString> Typed() const;
    // Whether every typed text of a number field reads as a finite number.
    bool NumbersRead() const;
    bool Valid() const override { return NumbersRead(); }

    // Drops the typed texts: every field shows again what was last filled into it.
    void Discard() override;
    // What turns the typed texts into an edit of the document and fills the inspector again.
    void SetApplier(std::function<void()> applier) { applier_ = std::move(applier); }
    // Nothing without a draft; an applier must have been given.
    void Apply() override;

    UField* Field(const std::string& rowKey) const;
    QWidget* Row(const std::string& rowKey) const;

private:
    struct Tracked {
        std::string rowKey;
        QPointer<UField> field;
        QPointer<QWidget> row;
    };

    void TextChanged(const std::string& rowKey);
    void KeyDown(const UField& field, const QKeyEvent& key, bool& handled);
    void SetPending(bool pending);
    QString FilledText(const std::string& rowKey) const;
    const Tracked* Find(const std::string& rowKey) const;

    UiContext& context_;
    Hooks hooks_;
    // In the order the rows were made.
    std::vector<Tracked> fields_;
    std::map<std::string, QString> filled_;
    std::set<std::string> closed_;
    std::function<void()> applier_;
    bool pending_ = false;
};

}
