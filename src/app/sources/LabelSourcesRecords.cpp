// The label records of "ziver-data.json": read from the part's snapshot, changed on a copy and saved
// whole; copied for a new name or a duplicated tab, and split for a file copied outside the program.
#include "sources/LabelSources.h"

#include "appcore/sources/HiddenColumnsFile.h"
#include "appcore/sources/LiveTablesFile.h"
#include "appcore/sources/SourceTimes.h"
#include "appcore/sources/shops/MarketplaceAccess.h"
#include "core/services/TamselError.h"
#include "core/text/GuidText.h"
#include "documents/editing/EditableDocument.h"
#include "documents/paths/Paths.h"
#include "localization/R.h"
#include "mainwindow/ShellServices.h"
#include "sources/SourceConnections.h"
#include "toolkit/dialogs/Dialogs.h"

#include <QString>

#include <filesystem>
#include <set>
#include <utility>

namespace Tamsel {

using Orvane::Core::Json;

namespace {

std::string SourceProfilePath(const ShellServices& services, const char* name)
{
    return (std::filesystem::path(services.ProfileFolder()) / name).string();
}

bool LabelFileExists(const std::string& path)
{
    // A file that is plainly missing gives false with no error. When the state cannot be
    // determined, such as on a denied folder, the error is set and the file counts as present, so
    // it is not mistaken for a deleted one.
    std::error_code error;
    return std::filesystem::exists(path, error) || error;
}

}

// Until the data panel exists: its messages go to the window's status line, and it has nothing
// cached to forget.
class LabelSources::StatusLinePanel final : public DataPanelHooks {
public:
    explicit StatusLinePanel(ShellServices& services) : services_(services) {}

    void ShowDataMessage(const std::string& text) override { services_.ShowStatus(QString::fromStdString(text)); }
    void ForgetTable() override {}
    void ForgetState() override {}
    void ShowFirstRow(const std::string&) override {}
    void RefreshDataPanel() override {}
    void RefreshDataCards() override {}

private:
    ShellServices& services_;
};

LabelSources::LabelSources(ShellServices& services, Shell shell)
    : services_(services)
    , shell_(std::move(shell))
    , statusLinePanel_(std::make_unique<StatusLinePanel>(services))
    , ziverData_(SourceProfilePath(services, ZiverDataFile::FileName),
          [this] {
              // Collected afresh at each call, so the store sees the tabs open at that moment; two
              // tabs with the same id count once. OpenLabels has to be set, as it is called
              // without a check. The lambda reads shell_, which is declared before ziverData_ and
              // so is already built when the store is.
              std::set<std::string> ids;
              for (const OpenLabel& label : shell_.OpenLabels()) {
                  ids.insert(label.DocumentId);
              }
              return ids;
          },
          LabelFileExists)
    , liveFile_(SourceProfilePath(services, LiveTablesFile::FileName), LiveTablesFile::ByteLimit, LiveTablesFile::Validate,
          LiveTablesFile::Empty())
    , hiddenFile_(SourceProfilePath(services, HiddenColumnsFile::FileName), HiddenColumnsFile::ByteLimit, HiddenColumnsFile::Validate,
          HiddenColumnsFile::Empty())
{
}

// Defined here, where the types behind the unique and shared pointers are complete. The member
// alive_ is declared last and so destroyed first, which makes the weak pointers held by waiting
// coroutines expire.
LabelSources::~LabelSources() = default;

void LabelSources::Connect(const Connections& connections)
{
    // Replaces every connection, the marketplace and titles included, so ConnectMarketplace has to
    // come after this call or its values are lost.
    connections_ = connections;
}

void LabelSources::ConnectMarketplace(MarketplaceAccess* marketplace)
{
    connections_.Marketplace = marketplace;
    // One object serves both roles; passing null takes away the titles too, after which ShopName
    // and MarketTitle throw.
    connections_.Titles = marketplace;
}

DataPanelHooks& LabelSources::Panel()
{
    // Chosen anew at each call, so messages move from the status line to the data panel as soon as
    // one is connected.
    return connections_.Panel != nullptr ? *connections_.Panel : *statusLinePanel_;
}

std::optional<std::string> LabelSources::OpenLabelPath(const std::string& documentId) const
{
    for (const OpenLabel& label : shell_.OpenLabels()) {
        // A tab without a file does not end the search: if two tabs share the id and the first was
        // never saved, the second tab's path is returned.
        if (label.DocumentId == documentId && label.Path) {
            return label.Path;
        }
    }
    return std::nullopt;
}

const std::string& LabelSources::ZiverDataPath() const
{
    return ziverData_.Path();
}

std::shared_ptr<const ZiverDataSnapshot> LabelSources::ZiverSnapshot()
{
    return ziverData_.Snapshot();
}

Json LabelSources::ZiverData()
{
    return ziverData_.Data();
}

Json LabelSources::ReadCopySourceRecords()
{
    return ziverData_.ReadForCopies();
}

void LabelSources::WriteSourceRecords(Json root, const std::optional<std::string>& savedId)
{
    ziverData_.Write(std::move(root), savedId);
}

bool LabelSources::SaveZiverData(Json root, const std::optional<std::string>& savedId)
{
    // The one difference from WriteSourceRecords is that a standard exception becomes a message
    // and false.
    try {
        WriteSourceRecords(std::move(root), savedId);
        return true;
    } catch (const std::exception& failure) {
        Panel().ShowDataMessage("Выбор источников не сохранён: " + R::Error(failure));
        return false;
    }
}

std::optional<ZiverChoice> LabelSources::ZiverSources(const std::string& documentId)
{
    return ziverData_.Sources(documentId);
}

bool LabelSources::SetZiverSources(const std::string& documentId, const std::string& main,
    const std::vector<std::string>& extra, const std::vector<std::string>& files)
{
    // The change is made on a private copy and then saved whole, so a snapshot someone already
    // holds stays as it was.
    Json root = ZiverData();
    ZiverDataFile::SetSources(root, documentId, SourceSelection {.Main = main, .Extra = extra, .Files = files},
        OpenLabelPath(documentId), SourceTimes::Today());
    const bool saved = SaveZiverData(std::move(root), documentId);
    // The panel is told whether or not the save succeeded; the result only informs the caller.
    Panel().ShowFirstRow(documentId);
    Panel().ForgetState();
    return saved;
}

void LabelSources::SetMainSource(const Json& document, const std::string& sourceId)
{
    const std::string id = document.value("id", std::string());
    // The default files are passed as a function, so the marking-code store is read only if the
    // choice needs them.
    const SourceSelection selection
        = ZiverDataFile::MainSourceChange(ZiverSources(id), sourceId, [&] { return DefaultFiles(document); });
    // The result can be dropped here because a failed save has already been shown to the user.
    SetZiverSources(id, selection.Main, selection.Extra, selection.Files);
}

void LabelSources::KeepTemplateSources(const Json& document, const std::string& templateId)
{
    // The label's own choice is stored under the template's id, as if the template were a label;
    // TakeTemplateSources later reads it back under that id.
    const SourceSelection selection = ZiverDataFile::TemplateSources(
        ZiverSources(document.value("id", std::string())), [&] { return DefaultFiles(document); });
    SetZiverSources(templateId, selection.Main, selection.Extra, selection.Files);
}

void LabelSources::TakeTemplateSources(const std::string& templateId, const Json& newDocument)
{
    // A template without a record leaves the new label without one as well, instead of storing an
    // empty choice.
    if (const std::optional<ZiverChoice> choice = ZiverSources(templateId)) {
        SetZiverSources(newDocument.value("id", std::string()), choice->Main, choice->Extra, choice->Files);
    }
}

void LabelSources::CopyZiverSources(const std::string& fromId, const std::string& newId,
    const std::optional<std::string>& path, bool split, bool copy)
{
    // Read from disk and not from the snapshot: if the file cannot be loaded, this throws before
    // anything is written over it.
    Json root = ReadCopySourceRecords();
    // Written only when CopyRecord reports a change to the root; otherwise the file is left
    // untouched.
    if (ZiverDataFile::CopyRecord(root, fromId, newId, path, split, copy, SourceTimes::Today())) {
        WriteSourceRecords(std::move(root), newId);
    }
}

void LabelSources::DiscardCopySources(const std::string& documentId)
{
    Json root = ReadCopySourceRecords();
    if (ZiverDataFile::DiscardRecord(root, documentId)) {
        // No saved id is passed, because the record it would name has just been removed.
        WriteSourceRecords(std::move(root), std::nullopt);
    }
}

void LabelSources::RememberSourcePath(const std::string& documentId, const std::string& path)
{
    Json root = ZiverData();
    const bool remembered = ZiverDataFile::RememberPath(root, documentId, path);
    // Both, not the first alone: a record whose path stands is still marked as opened.
    const bool opened = ZiverDataFile::MarkOpened(root, documentId, SourceTimes::Today());
    // With nothing changed the file is not rewritten. Unlike SetZiverSources, a failed write goes
    // to the caller, here and so in ResolveSharedSourceId too.
    if (remembered || opened) {
        WriteSourceRecords(std::move(root), documentId);
    }
}

// Decides in three steps: a record already split off for this path supplies its id; an id bound to
// no file or to this same file is kept; otherwise the user is asked and a new id is made. The
// parameters are taken by value because the question suspends the coroutine.
QCoro::Task<bool> LabelSources::ResolveSharedSourceId(std::shared_ptr<EditableDocument> session, std::string path, AskCopy ask)
{
    const std::optional<std::string> id = session->DocumentID();
    // A document without an id cannot share one, so the opening goes on unchanged.
    if (!id) {
        co_return true;
    }
    const auto samePath = [](const std::string& a, const std::string& b) { return Paths::SameDocumentPath(a, b); };
    // Both lookups below use this one snapshot, so they answer from the same content.
    const std::shared_ptr<const ZiverDataSnapshot> snapshot = ZiverSnapshot();
    // Finds the id given to this path by an earlier answer, so a copy that was already split is
    // not asked about again.
    std::optional<std::string> newId = ZiverDataFile::SplitRecord(snapshot->Root(), *id, path, samePath);
    if (newId) {
        RememberSourcePath(*newId, path);
    } else {
        std::optional<std::string> bound = ZiverDataFile::BoundPath(snapshot->Root(), *id);
        if (!bound) {
            // The record may hold no path while the label is open from a file; that tab's path
            // then counts as the bound one.
            bound = OpenLabelPath(*id);
        }
        // For example, if the id is bound to a.ziv, opening a.ziv again ends here, while opening
        // its copy b.ziv goes on to the question.
        if (!bound || Paths::SameDocumentPath(*bound, path)) {
            RememberSourcePath(*id, path);
            co_return true;
        }
        const std::weak_ptr<const bool> alive = alive_;
        // Named, and the task kept before it is awaited: g++ 12 mishandles both inside a coroutine.
        std::string boundPath = *bound;
        std::string openedPath = path;
        QCoro::Task<std::string> asking = ask(std::move(boundPath), std::move(openedPath));
        const std::string answer = co_await std::move(asking);
        // Anything but the two known keys abandons the opening, and nothing has been written up to
        // here. The expiry is tested first because the code below uses the part.
        if (alive.expired() || (answer != "copy" && answer != "empty")) {
            co_return false;
        }
        newId = Orvane::Core::GuidText::New();
        // The record is saved before the session gets the new id: if this throws, the document
        // still has its old id. The answer "empty" passes false for copy, while split is true in
        // both cases.
        CopyZiverSources(*id, *newId, path, true, answer == "copy");
    }
    // Reached with a new id from either branch above. Without a current document there is nothing
    // to renumber, and the opening still goes on.
    std::optional<Json> document = session->Current();
    if (!document) {
        co_return true;
    }
    (*document)["id"] = *newId;
    session->Recover(*document, Paths::Selection(path, false), true, session->BoundHash());
    co_return true;
}

QCoro::Task<std::string> LabelSources::ChooseCopySources(std::string bound, std::string opened)
{
    // Named and built apart: g++ 12 mishandles temporaries and braced lists in an awaited call.
    std::string id = "ziver-copy-sources";
    std::string title = "Источники копии";
    std::string text = "У файлов «" + bound + "» и «" + opened + "» один номер этикетки. Какие источники использовать для открываемой копии?";
    std::vector<DialogAnswer> answers;
    // The keys are a contract with ResolveSharedSourceId, which compares "copy" and "empty"
    // literally; renaming one here alone would make that choice abandon the opening. "cancel"
    // needs no case of its own there.
    answers.push_back({"copy", "Взять те же источники"});
    answers.push_back({"empty", "Выбрать отдельно"});
    answers.push_back({"cancel", "Отмена"});
    co_return co_await Dialogs::Choice(
        services_.Context(), &services_.Window(), std::move(id), std::move(title), std::move(text), std::move(answers));
}

}
