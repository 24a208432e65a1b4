// Label files opened in tabs of their own, or in the tab that holds them already; blank labels
// made new; and the recent documents each opening and saving puts first.
#include "mainwindow/documents/LabelDocuments.h"

#include "appcore/recents/RecentDocuments.h"
#include "core/json/Json.h"
#include "core/services/TamselError.h"
#include "documents/paths/Paths.h"
#include "editor/DocumentSession.h"
#include "editor/EditorEngine.h"
#include "home/HomeWindow.h"
#include "localization/R.h"
#include "localization/UiLanguage.h"
#include "mainwindow/ShellServices.h"
#include "mainwindow/tabs/EditorWorkspace.h"
#include "mainwindow/tabs/TabRow.h"
#include "platform/IoError.h"
#include "toolkit/context/ExceptionFence.h"
#include "toolkit/context/UiContext.h"
#include "toolkit/dialogs/files/FileChoice.h"

#include <QUrl>

#include <filesystem>
#include <system_error>

namespace Tamsel {
namespace {

// The size of a label made new until the new-label wizard chooses one.
constexpr double NewLabelWidthMM = 58;
constexpr double NewLabelHeightMM = 40;

constexpr const char* MissingGlyphReason = "в тексте этикетки есть служебный знак, который нельзя напечатать. Файл "
                                           "повреждён или создан другой программой.";

// Called inside a handler: the failure being handled becomes the cause.
[[noreturn]] void ThrowOpenFailure(const std::string& fileName, const std::string& reason)
{
    std::throw_with_nested(InvalidDataError("Не удалось открыть «" + fileName + "»: " + reason));
}

// Runs the step of opening; the failures of reading a file come out as one message naming the file.
template <typename Step> void WithOpenFailure(const std::string& path, const Step& step)
{
    const std::string fileName = std::filesystem::path(path).filename().string();
    try {
        step();
    } catch (const TamselError& coded) {
        ThrowOpenFailure(fileName, coded.Code() == "MISSING_GLYPH" ? MissingGlyphReason : R::Error(coded));
    } catch (const InvalidDataError&) {
        ThrowOpenFailure(fileName, R::Error(std::current_exception()));
    } catch (const Orvane::Platform::IoError& io) {
        ThrowOpenFailure(fileName, R::Error(io));
    } catch (const std::system_error& system) {
        ThrowOpenFailure(fileName, R::Error(system));
    } catch (const JsonParseError& json) {
        ThrowOpenFailure(fileName, R::Error(json));
    }
}

// The path as the user or a caller gave it, made absolute and checked for reading.
Paths::Selection ReadableSelection(const std::string& path)
{
    return Paths::Selection(std::filesystem::absolute(path).string(), false);
}

}

LabelDocuments::LabelDocuments(
    ShellServices& services, TabRow& tabs, InlineTyping& typing, InspectorDraft& inspector, Shell shell)
    : services_(services), tabs_(tabs), typing_(typing), inspector_(inspector), shell_(std::move(shell))
{
}

std::string LabelDocuments::LocalFilePath(const QUrl& chosen)
{
    if (!chosen.isLocalFile()) {
        throw TamselError("LOCAL_FILE_REQUIRED", "");
    }
    return chosen.toLocalFile().toStdString();
}

LabelDocuments::OpenedFile LabelDocuments::ReadForTab(const std::string& path)
{
    OpenedFile opened;
    WithOpenFailure(path, [&] {
        const Paths::Selection selection = ReadableSelection(path);
        opened.Path = selection.Path();
        opened.Held = tabs_.Holding(selection);
        if (!opened.Held) {
            opened.Read = tabs_.Prepare(std::nullopt, selection, false);
        }
    });
    return opened;
}

QCoro::Task<> LabelDocuments::ShowOpened(OpenedFile opened)
{
    if (opened.Read) {
        const std::weak_ptr<const bool> alive = alive_;
        // Before the tab: a copied file may take an id of its own, or the opening may end here.
        std::shared_ptr<DocumentSession> session = opened.Read->Session;
        std::string path = opened.Path;
        QCoro::Task<bool> resolving = shell_.ResolveSources(session, std::move(path));
        bool resolved = false;
        try {
            resolved = co_await std::move(resolving);
        } catch (...) {
            session->Close();
            throw;
        }
        if (alive.expired() || !resolved) {
            opened.Read->Session->Close();
            co_return;
        }
        if (co_await tabs_.Add(std::move(opened.Read), std::move(opened.Path))) {
            shell_.RefreshOpenedSources();
        }
    } else if (co_await tabs_.Switch(opened.Held)) {
        Remember(opened.Path);
        services_.ShowEditor();
    }
}

void LabelDocuments::OpenPath(const std::string& path)
{
    // Read here, so that a failure reaches the caller; the switch, which may ask, runs on.
    OpenedFile opened = ReadForTab(path);
    ExceptionFence::Guard(services_.Context(), &services_.Window(), ShowOpened(std::move(opened)));
}

QCoro::Task<> LabelDocuments::OpenLabel(std::string path)
{
    OpenedFile opened = ReadForTab(path);
    co_await ShowOpened(std::move(opened));
}

void LabelDocuments::Remember(const std::string& path)
{
    if (HomeWindow* home = shell_.Home()) {
        home->Remember(path);
    } else if (RecentDocuments::RememberClosed(services_.ProfileFolder(), path)) {
        services_.ShowErrorLine(QStringLiteral("Список недавних документов повреждён."));
    }
}

QCoro::Task<> LabelDocuments::OpenPicked()
{
    HomeWindow* home = shell_.Home();
    const bool fromHome = home != nullptr && home->isVisible();
    QWidget* owner = fromHome ? static_cast<QWidget*>(home) : &services_.Window();
    const std::weak_ptr<const bool> alive = alive_;
    FileQuestion question {.Id = "editor.open-file",
        .Title = "Открыть этикетки",
        .FilterName = "Этикетка .ov",
        .Patterns = {"*.ov", "*.qdzm", "*.orvane"},
        .Folder = FileChoice::StartFolder(RecentFolders()),
        .Name = {},
        .Suffix = {}};
    const bool several = !fromHome;
    const std::vector<QUrl> chosen = co_await FileChoice::Open(services_.Context(), owner, std::move(question), several);
    for (const QUrl& file : chosen) {
        if (alive.expired()) {
            co_return;
        }
        try {
            std::string path = LocalFilePath(file);
            co_await OpenLabel(std::move(path));
        } catch (...) {
            if (!alive.expired()) {
                services_.Error(std::current_exception());
            }
        }
    }
}

QCoro::Task<> LabelDocuments::New()
{
    auto document = Orvane::Editor::EditorEngine::Blank(NewLabelWidthMM, NewLabelHeightMM);
    document["title"] = UiLanguage::Text("Без названия");
    // An empty label is its own saved state: closing it untouched asks nothing.
    co_await tabs_.AddDocument(std::move(document), std::nullopt, true);
}

std::vector<std::string> LabelDocuments::RecentFolders() const
{
    const Recents recents = RecentDocuments::ReadClosed(services_.ProfileFolder());
    if (recents.empty()) {
        return {};
    }
    return {std::filesystem::path(recents.front().Path).parent_path().string()};
}

std::vector<std::pair<std::string, std::string>> LabelDocuments::RecentEntries() const
{
    return RecentDocuments::MenuRecents(RecentDocuments::ReadClosed(services_.ProfileFolder()));
}

QCoro::Task<> LabelDocuments::OpenRecent(std::string entryId)
{
    for (const Recent& entry : RecentDocuments::ReadClosed(services_.ProfileFolder())) {
        if (entry.Id == entryId) {
            OpenPath(entry.Path);
            break;
        }
    }
    co_return;
}

}
