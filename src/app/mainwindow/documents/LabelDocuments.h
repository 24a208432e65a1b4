// The label files of the main window's tabs: opened in a tab of their own (or the tab that holds
// one already), made new, saved back with their preview picture, closed with the save question,
// and kept first among the recent documents. A part of the main window: it reaches the label and
// the window through the window's services, and the tabs through the tab row.
#pragma once

#include "core/json/JsonFwd.h"

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class QString;
class QUrl;

namespace Tamsel {

class DocumentSession;
struct EditorWorkspace;
class HomeWindow;
class InlineTyping;
class InspectorDraft;
class PendingInspectorInput;
class Scene;
class ShellServices;
class TabRow;

// UI thread only; the services, the tab row, the typing and the inspector outlive the part.
class LabelDocuments {
public:
    // What the part needs of the main window.
    struct Shell {
        // The home window while it exists, else none.
        std::function<HomeWindow*()> Home;
        // The typed inspector values written into the document; fails as applying them does.
        std::function<void(Orvane::Core::Json& document)> WriteTypedValues;
        // Where the window learns of inspector values not yet applied.
        std::function<PendingInspectorInput&()> InspectorInput;
        // Every typed row filled again from the label and the selection.
        std::function<void()> FillInspector;
        // The label's history (see session/): whether the session's file holds the newest version
        // the window kept, the file kept as a version before it is overwritten, the saved label
        // kept after.
        std::function<bool(const DocumentSession& session)> FileVersionKept;
        std::function<void(const std::shared_ptr<DocumentSession>& session, const std::string& path)> RememberFileVersion;
        std::function<void()> SaveHistory;
        // The recovery files written now, a failure shown.
        std::function<void()> WriteRecovery;
        // The label's sources (see sources/): copied to the new id while a save under a new name
        // publishes (a failure stops the save), taken back when that save failed, the file's path
        // remembered after a save; a file opened whose id another file holds given its own record
        // (false: the opening is abandoned); the opened label's Google tables read again.
        std::function<void(const std::string& oldId, const std::string& newId, const std::string& path)> CopySources;
        std::function<void(const std::string& id)> DiscardCopiedSources;
        std::function<void(const std::string& id, const std::string& path)> RememberSourcePath;
        std::function<QCoro::Task<bool>(std::shared_ptr<DocumentSession> session, std::string path)> ResolveSources;
        std::function<void()> RefreshOpenedSources;
    };

    LabelDocuments(ShellServices& services, TabRow& tabs, InlineTyping& typing, InspectorDraft& inspector, Shell shell);

    // --- Opening (documents/LabelOpening.cpp) ---

    // Opens the label file in a tab of its own; a file a tab already holds (by its identity on
    // disk) switches to that tab, not read again. A failure of reading passes to the caller as "Не
    // удалось открыть «name»: reason" with the failure as its cause; the switch runs on.
    void OpenPath(const std::string& path);
    // OpenPath for callers that wait for the switch too.
    QCoro::Task<> OpenLabel(std::string path);
    // The chooser "Открыть этикетки" (several files unless the home window asks), started in the
    // folder of the newest recent document, else the documents folder; each chosen file opened in
    // turn, a file's failure in the error line, the next file then follows.
    QCoro::Task<> OpenPicked();
    // A blank label in a tab of its own, until the new-label wizard comes.
    QCoro::Task<> New();
    // Puts the document first among the recent ones: in the home window's list while it exists.
    void Remember(const std::string& path);
    // The File menu's recent documents: pairs of entry id and title, newest first.
    std::vector<std::pair<std::string, std::string>> RecentEntries() const;
    // Opens the document of the entry; an id no longer listed does nothing.
    QCoro::Task<> OpenRecent(std::string entryId);

    // --- Saving and closing (documents/LabelSaving.cpp) ---

    // The document as a save writes it, the session unchanged: a copy with the typed inspector
    // input applied, its changed barcodes encoded and its scene built (given `scene`, handed over,
    // otherwise dropped). "NO_DOCUMENT" without one; fails as applying, encoding or building does.
    Orvane::Core::Json SaveDraft(std::unique_ptr<Scene>* scene = nullptr);
    // One text that changes whenever the document, the selection or any typed input changes.
    std::string SaveContext() const;
    // The bound file, or a file chosen in the save picker, written with the preview picture; after
    // a change by another program, the question of how to go on. True when written. A failure is
    // shown here; with `reported` it then fails with CommandReportedException.
    QCoro::Task<bool> Save(bool saveAs, bool reported = false, std::optional<std::string> suggested = std::nullopt,
        bool overwrite = false);
    // A save runs.
    bool Saving() const noexcept { return saving_; }
    // The active tab closed; without one, the label the editor holds.
    QCoro::Task<> Close();
    // Whether the open document may be dropped: asks to save its changes.
    QCoro::Task<bool> CanDiscard();
    // The label's title; empty without a label.
    QString Title() const;

private:
    // A file to open: the tab that holds it already, or a new tab that has read it.
    struct OpenedFile {
        std::shared_ptr<EditorWorkspace> Held;
        std::shared_ptr<EditorWorkspace> Read;
        std::string Path;
    };
    // The folder of the newest recent document, which the last opening or saving put first; none
    // without one.
    std::vector<std::string> RecentFolders() const;
    // The chosen file's path; "LOCAL_FILE_REQUIRED" for a file that is not on this computer.
    static std::string LocalFilePath(const QUrl& chosen);
    // Fails as OpenPath says.
    OpenedFile ReadForTab(const std::string& path);
    // Another open tab than the session's is bound to the file and holds what it holds now.
    bool HeldByAnotherTab(const DocumentSession& session, const std::string& path) const;
    QCoro::Task<> ShowOpened(OpenedFile opened);

    ShellServices& services_;
    TabRow& tabs_;
    InlineTyping& typing_;
    InspectorDraft& inspector_;
    Shell shell_;
    bool saving_ = false;
    // Expires with the part: an opening or a save that awaits a dialog stops when the window went.
    std::shared_ptr<const bool> alive_ = std::make_shared<const bool>(true);
};

}
