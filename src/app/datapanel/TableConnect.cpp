// Connecting a table: the picker, the first read on a worker, the dialog, and storing the choice.
#include "datapanel/TableConnect.h"

#include "appcore/host/desktop/FileDrops.h"
#include "data/TableData.h"
#include "datapanel/ConnectState.h"
#include "datapanel/ConnectTableDialog.h"
#include "datapanel/TableFilePicker.h"
#include "datapanel/TableFileRead.h"
#include "editor/StageEditor.h"
#include "mainwindow/ShellServices.h"
#include "platform/IoError.h"
#include "platform/files/FileSystem.h"
#include "platform/files/PathText.h"
#include "sources/LabelSources.h"
#include "toolkit/context/OnWorker.h"
#include "toolkit/context/UiContext.h"
#include "toolkit/dialogs/Dialogs.h"

#include <QFuture>
#include <QPointer>

#include <qcoro/qcorofuture.h>

#include <algorithm>
#include <memory>
#include <utility>

namespace Tamsel {

// Takes a picked or given table file to a stored data set in three stages: a read on a worker, a
// dialog that edits a shared ConnectState, and a write on a worker whose result is registered
// afterwards. ConnectTable returns no id wherever the user backs out or the window is found gone,
// and nothing is stored before the dialog is confirmed. Both public ways in end in
// StoreWrittenTable, which enters the file in the library, records its live state and hidden
// columns, and then tells the panel.
TableConnect::TableConnect(ShellServices& services, LabelSources& sources, DataLibrary& library, Panel panel)
    : services_(services), sources_(sources), library_(library), panel_(std::move(panel))
{
}

QCoro::Task<std::optional<std::string>> TableConnect::ConnectTable(bool makeMainSource, std::optional<std::string> path,
    std::optional<std::string> sourceText, std::optional<std::string> displayName)
{
    // Taken before the picker fills path, since afterwards a given file and a picked one look
    // alike.
    const bool given = path.has_value();
    if (!given) {
        QCoro::Task<std::optional<std::string>> picking
            = PickTableFile(services_, QStringLiteral("Подключить таблицу: CSV или XLSX"));
        path = co_await std::move(picking);
        if (!path) {
            co_return std::nullopt;
        }
    }
    UiContext& context = services_.Context();
    if (FileDrops::OldTable(*path)) {
        std::string text = "Формат .xls и .ods не поддерживается. Сохраните файл как .xlsx";
        std::optional<std::string> title = "Подключить таблицу";
        std::string close = "Понятно";
        co_await Dialogs::Message(context, &services_.Window(), std::move(text), std::move(title), std::move(close));
        co_return std::nullopt;
    }
    // The path is copied into the closure, so the worker does not reach into this coroutine's
    // frame.
    QFuture<TableFileRead::Read> reading
        = OnWorker([file = *path] { return TableFileRead::ForConnecting(file, std::string()); });
    TableFileRead::Read read = co_await TakenWhenDone(std::move(reading));
    auto state = std::make_shared<ConnectState>(*path, std::move(read.Table));
    state->DisplayName = std::move(displayName);
    state->GivenFile = given;
    state->SheetNames = std::move(read.SheetNames);
    state->Sheet = std::move(read.Sheet);
    // A QPointer turns null when the window is destroyed, so it can be tested after each wait that
    // follows.
    QPointer<QWidget> window = &services_.Window();
    const std::optional<std::string> answer = co_await ConnectTableDialog::Show(context, *window, state);
    // The window closed meanwhile: it took this part with it.
    if (!window || answer != "ok" || !state->CanConnect()) {
        ReleaseOnWorker(std::move(state));
        co_return std::nullopt;
    }
    // A large table's serializing, hashing and writing would hold the UI thread for a long time.
    const std::string folder = library_.Folder();
    // The worker gets copies of the folder and of the shared pointer, and not this object, so the
    // write can finish even if the panel goes meanwhile.
    QFuture<DataLibrary::WrittenTable> writing
        = OnWorker([folder, state] { return DataLibrary::WriteNew(folder, state->Table); });
    const DataLibrary::WrittenTable written = co_await writing;
    // With the window gone no member may be used: the cleanup works from the local folder and the
    // written file's name alone.
    if (!window) {
        try {
            Orvane::Platform::FileSystem::Remove(Orvane::Platform::PathText::Join(folder, written.File));
        } catch (const Orvane::Platform::IoError&) {
            // A file no index names, never read.
        }
        co_return std::nullopt;
    }
    std::string id = StoreWrittenTable(written, state->Table.Columns(), sourceText.value_or(state->Path), state->Name(),
        state->ChosenColumns(), !given && state->Watch, makeMainSource);
    ReleaseOnWorker(std::move(state));
    co_return id;
}

std::string TableConnect::StoreConnectedTable(const TableData& table, const std::string& sourceText, const std::string& name,
    const std::vector<std::int32_t>& chosen, bool watch, bool makeMainSource)
{
    // Unlike ConnectTable, this serializes and writes on the calling thread, so a large table
    // holds it up.
    return StoreWrittenTable(
        DataLibrary::WriteNew(library_.Folder(), table), table.Columns(), sourceText, name, chosen, watch, makeMainSource);
}

std::string TableConnect::StoreWrittenTable(const DataLibrary::WrittenTable& written, const std::vector<std::string>& columns,
    const std::string& sourceText, const std::string& name, const std::vector<std::int32_t>& chosen, bool watch,
    bool makeMainSource)
{
    const Orvane::Core::Json entry = library_.PutWritten(written, sourceText, name);
    const std::string id = entry.at("id").get<std::string>();
    sources_.SetLive(id, watch, true);
    // The chosen indexes count from 0 and may come in any order: columns A, B, C with chosen {2,
    // 0} hide only B.
    std::vector<std::string> hidden;
    for (std::size_t column = 0; column < columns.size(); ++column) {
        if (std::ranges::find(chosen, static_cast<std::int32_t>(column)) == chosen.end()) {
            hidden.push_back(columns[column]);
        }
    }
    sources_.SetHiddenColumns(id, hidden);
    // The cache goes before Changed, or the rebuilt panel could still show the table read earlier.
    panel_.ForgetTable();
    // Without a current document there is no label to give a main source, and the data set is
    // stored all the same.
    if (const auto& document = services_.Author().Document()->CurrentShared(); makeMainSource && document) {
        sources_.SetMainSource(*document, id);
    }
    panel_.Changed();
    panel_.ShowDataMessage("Таблица «" + name + "» подключена");
    return id;
}

}
