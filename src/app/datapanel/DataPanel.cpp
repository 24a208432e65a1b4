// The data panel's refresh and its command.
#include "datapanel/DataPanel.h"

#include "appearance/styles/InterfaceStyles.h"
#include "data/TableData.h"
#include "editor/StageEditor.h"
#include "mainwindow/ShellServices.h"
#include "sources/GoogleSheetDialog.h"
#include "sources/LabelSources.h"
#include "sources/ProfileSourceLibrary.h"
#include "sources/TableViewWindow.h"
#include "toolkit/context/UiContext.h"

#include <optional>

namespace Tamsel {

DataPanel::DataPanel(ShellServices& services, LabelSources& sources, ProfileSourceLibrary& library, Shell shell)
    : services_(services)
    , sources_(sources)
    , library_(library.Library())
    , tables_(library_, sources, sources,
          LabelTables::Window {.ActiveLabel = [&services] { return services.Author().Document()->CurrentShared(); },
              .DisplayTitle = [](const Orvane::Core::Json& entry) { return entry.value("name", std::string()); }})
    , status_(services, tables_, [this] { RefreshDataPanel(); })
    , connect_(services, sources, library,
          TableConnect::Panel {.ForgetTable = [this] { ForgetTable(); },
              .Changed = [this] { RefreshDataPanel(); },
              .ShowDataMessage = [this](const std::string& text) { ShowDataMessage(text); }})
    , files_(services, sources, library_,
          TableFiles::Panel {.ForgetTable = [this] { ForgetTable(); },
              .Changed = [this] { RefreshDataPanel(); },
              .ShowDataMessage = [this](const std::string& text) { ShowDataMessage(text); },
              .RecoveryOfferPending = std::move(shell.RecoveryOfferPending)})
    , watcher_(sources, services.Context(), services.Context().Styles().Dispatcher(),
          ShellWatcher::Panel {.Refresh = [this](std::string tableId) { return files_.RefreshTableFile(std::move(tableId), false); },
              .Missing = [this](const std::string& tableId) { return files_.TableFileMissing(tableId); },
              .Changed =
                  [this] {
                      ForgetState();
                      RefreshDataPanel();
                  }})
{
}

void DataPanel::RefreshDataPanel()
{
    if (!status_.Built()) {
        return;
    }
    watcher_.StartWatching();
    const LabelTables::DocumentPtr document = services_.Author().Document()->CurrentShared();
    const std::vector<Orvane::Core::Json> entries = tables_.Library();
    const std::optional<Orvane::Core::Json> item = tables_.ChosenSource(document.get(), entries);
    const std::optional<TableData> table = item ? tables_.ReadTable(*item, document.get()) : std::nullopt;
    const std::int32_t row = document && table ? tables_.CurrentRow(document.get(), *table) : 0;
    status_.RefreshDataStatus(document, table ? &*table : nullptr, row);
    status_.NoteShownCounters(document);
    status_.RefreshRowScene(document, item ? &*item : nullptr, table ? &*table : nullptr, row);
}

QCoro::Task<> DataPanel::Run(std::string id, QPointer<QWidget>)
{
    if (id != "data") {
        co_return;
    }
    QCoro::Task<std::optional<std::string>> connecting = connect_.ConnectTable(true);
    co_await std::move(connecting);
}

QCoro::Task<std::optional<std::string>> DataPanel::ConnectGoogle()
{
    QCoro::Task<std::optional<std::string>> connecting = GoogleSheetDialog::ConnectGoogle({.Context = services_.Context(),
        .Owner = services_.Window(),
        .ProfileFolder = services_.ProfileFolder(),
        .Downloading = GoogleSheetDialog::ProgramDownload(),
        .Connecting = [this](std::string path, std::string link, std::string name) {
            return connect_.ConnectTable(false, std::move(path), std::move(link), std::move(name));
        }});
    co_return co_await std::move(connecting);
}

QCoro::Task<> DataPanel::OpenTableView(Orvane::Core::Json item)
{
    QCoro::Task<> viewing = TableViewWindow::OpenTableView({.Context = services_.Context(),
                                                                .Owner = services_.Window(),
                                                                .Sources = sources_,
                                                                .Read = [this](const Orvane::Core::Json& entry) { return library_.Read(entry); },
                                                                .SourceName = [](const Orvane::Core::Json& entry) { return entry.value("name", std::string()); },
                                                                .ShowDataMessage = [this](const std::string& text) { ShowDataMessage(text); },
                                                                .RefreshDataPanel = [this] { RefreshDataPanel(); }},
        std::move(item));
    co_await std::move(viewing);
}

void DataPanel::AskLibraryRecovery()
{
    files_.AskLibraryRecovery(services_.Context().Styles().Dispatcher());
}

}
