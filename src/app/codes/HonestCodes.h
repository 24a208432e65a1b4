// The marking-codes window as a part of the main window: the command "honest-codes", one window at
// a time over its owner, waiting for it to close, and the last skipped-lines report shown in the
// status line and in the window.
#pragma once

#include "appcore/sources/LabelCodeFiles.h"
#include "codes/CodesWindowLinks.h"
#include "core/json/Json.h"
#include "mainwindow/commands/CommandCarrier.h"
#include "toolkit/context/UiTimer.h"

#include <QPointer>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QWidget;

namespace Tamsel {

class HonestCodeStore;
class UiContext;

// UI thread only; the context, the store and the links outlive the part.
class HonestCodes final : public CommandCarrier {
public:
    struct Shell {
        QWidget* Window = nullptr;
        // The editor's status line: its text now, and a new one.
        std::function<QString()> StatusText;
        std::function<void(const QString&)> ShowStatus;
        // Opens the reprint journal over the owner.
        std::function<QCoro::Task<>(QWidget* owner)> Reprint {};
        // Run by the command before the window opens: file exports cut short at the start are
        // recovered again while one of them failed.
        std::function<void()> RecoverExports {};
        // The code file chooser: the owner and the title; none: the program's own (tests give theirs).
        std::function<QCoro::Task<std::optional<std::string>>(QWidget* owner, std::string title)> PickFile {};
        // The label of the active tab, none without one; its code files.
        std::function<std::shared_ptr<const Orvane::Core::Json>()> CurrentDocument {};
        std::function<LabelCodeFiles::ChosenFiles(const Orvane::Core::Json& document)> ZiverFiles {};
        // The data panel rebuilt whole, its marking-code card with it: after a refresh from the files
        // and when the window closes.
        std::function<void()> PanelChanged {};
    };

    HonestCodes(UiContext& context, const HonestCodeStore& store, Shell shell);
    ~HonestCodes() override;
    HonestCodes(const HonestCodes&) = delete;
    HonestCodes& operator=(const HonestCodes&) = delete;

    bool Carries(const std::string& id) const override { return id == "honest-codes"; }
    QCoro::Task<> Run(std::string id, QPointer<QWidget> window) override;

    // The open window brought forward, else a new one opened over the owner; not awaited.
    void ShowHonestCodes(QWidget* owner);
    // Completes when the window closes.
    QCoro::Task<> ShowHonestCodesAndWait();
    // The status line shows a non-empty report, or is cleared while it still shows the last one;
    // the open window's file note follows.
    void ReportCodesFile(const std::string& text);

    // One of the label's code files can be read again from disk.
    bool HonestRefreshable(const Orvane::Core::Json& document) const;
    // The current label's files read again in turn, a moved one asked for; the first failure ends
    // the refresh, files already read staying read, and reaches the caller.
    QCoro::Task<> RefreshHonestFiles();
    // "Укажите файл кодов «name»": the chosen local path, none when cancelled.
    QCoro::Task<std::optional<std::string>> PickCodeFile(std::string name);

    // The open window, or none.
    QWidget* OpenWindow() const { return open_.data(); }
    const std::string& LastReport() const noexcept { return lastReport_; }

private:
    // Every 30 s while the program runs, a tick of a store bound to a workspace: its printed codes
    // reach the workspace's history and its unused taken codes go back with the window closed too.
    void Beat();

    UiContext& context_;
    const HonestCodeStore& store_;
    Shell shell_;
    WorkspacePoolLink pool_;
    UiTimer beat_;
    NoMarkingConnections connections_;
    QPointer<QWidget> open_;
    std::string lastReport_;
};

}
