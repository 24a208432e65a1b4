// The data panel of the main window, a part of its own: the label tables every reader of a
// label's table goes through, the data status area with the row scene, connecting tables, their
// files and the damaged library's repair, and the "data" command.
#pragma once

#include "appcore/datapanel/LabelTables.h"
#include "datapanel/DataStatus.h"
#include "datapanel/TableConnect.h"
#include "datapanel/TableFiles.h"
#include "mainwindow/commands/CommandCarrier.h"
#include "sources/ShellWatcher.h"
#include "sources/SourceConnections.h"

#include <functional>
#include <optional>
#include <string>

namespace Tamsel {

class DataLibrary;
class LabelSources;
class ProfileSourceLibrary;
class ShellServices;

// UI thread only; the services, the sources and the library outlive it.
class DataPanel final : public DataPanelHooks, public CommandCarrier {
public:
    struct Shell {
        // The crash-recovery offer has not finished yet.
        std::function<bool()> RecoveryOfferPending;
    };

    DataPanel(ShellServices& services, LabelSources& sources, ProfileSourceLibrary& library, Shell shell);
    DataPanel(const DataPanel&) = delete;
    DataPanel& operator=(const DataPanel&) = delete;

    // The data status area for the status bar, made once.
    QWidget* BuildDataStatus() { return status_.Build(); }

    // Everything hanging off the label's data brought up to date: the status line and the row
    // scene. Runs after every refresh of the window.
    void RefreshDataPanel() override;

    // --- What the sources part resets (DataPanelHooks) ---
    void ShowDataMessage(const std::string& text) override { status_.ShowDataMessage(text); }
    void ForgetTable() override { tables_.ClearCache(); }
    void ForgetState() override { status_.ForgetRowScene(); }
    void ShowFirstRow(const std::string& documentId) override { tables_.SetCurrentRow(documentId, 0); }
    // No data cards yet.
    void RefreshDataCards() override {}

    // --- The "data" command (CommandCarrier) ---
    bool Carries(const std::string& id) const override { return id == "data"; }
    QCoro::Task<> Run(std::string id, QPointer<QWidget> window) override;

    // "Google Таблица": a sheet connected by its link as a new table (not the label's main one);
    // its id, or none when nothing was connected.
    QCoro::Task<std::optional<std::string>> ConnectGoogle();
    // The table view of a stored table, over the window; ends when it has closed.
    QCoro::Task<> OpenTableView(Orvane::Core::Json item);

    // The start-up offer to repair a damaged library, on the window's dispatcher.
    void AskLibraryRecovery();

    // The profile's data-set library the panel stores into and reads from.
    DataLibrary& Library() noexcept { return library_; }
    LabelTables& Tables() noexcept { return tables_; }
    DataStatus& Status() noexcept { return status_; }
    TableConnect& Connect() noexcept { return connect_; }
    TableFiles& Files() noexcept { return files_; }
    ShellWatcher& Watcher() noexcept { return watcher_; }

private:
    ShellServices& services_;
    LabelSources& sources_;
    DataLibrary& library_;
    LabelTables tables_;
    DataStatus status_;
    TableConnect connect_;
    TableFiles files_;
    ShellWatcher watcher_;
};

}
