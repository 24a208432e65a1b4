// A label's earlier saved versions, kept in history/<label id> of the profile folder: each save kept
// as a version, the file a save overwrites kept before it, and "История версий", which puts a version
// picked back into the open tab as undoable edits. A part of the main window beside the tabs, the
// label files, the typing and the inspector it works with.
#pragma once

#include "core/json/Json.h"
#include "mainwindow/session/KnownVersion.h"

#include <qcoro/qcorotask.h>

#include <map>
#include <memory>
#include <optional>
#include <string>

namespace Tamsel {

class DocumentSession;
class InlineTyping;
class LabelDocuments;
class PropertyInspector;
class ShellServices;
class TabRow;

// UI thread only; the services outlive the part.
class VersionHistory {
public:
    // The active tab, the save's preparation of its label, and the typed input a restore replaces.
    struct Parts {
        TabRow& Tabs;
        LabelDocuments& Documents;
        InlineTyping& Typing;
        PropertyInspector& Inspector;
    };

    VersionHistory(ShellServices& services, Parts parts);

    // The active label as a new version of its history: the document given, else the session's;
    // nothing without an active tab holding a label, nor when the newest version differs only in
    // "modifiedAt". A maintenance warning shows in the status line; failures pass on.
    void KeepVersion(const std::optional<Orvane::Core::Json>& document = std::nullopt);
    // The label file at the path kept as a version of the session's label (the active one) when it
    // reads as a label with the same "id"; a file that does not read adds nothing.
    void RememberFileVersion(const std::shared_ptr<DocumentSession>& session, const std::string& path);
    // The session's file holds, as far as the window knows, the newest version of its label's
    // history: the window kept it from there, and the file is unchanged unless another program wrote it.
    bool FileVersionKept(const DocumentSession& session) const;
    // "История версий": a version of the active label picked and confirmed, the present state kept
    // as a version, then put back as edits of the tab: the pending input applied (an undo step only
    // when it changed the label), then the version (one more step). Fails, nothing changed, when
    // the tab or its input changed while a dialog stood or the version is another label's.
    QCoro::Task<> Restore();

private:
    ShellServices& services_;
    Parts parts_;
    // The newest version of each label's history as this window last kept or met it, by label id.
    std::map<std::string, KnownVersion> knownVersions_;
    // Expires with the part: a restore that awaits a dialog stops when the window went.
    std::shared_ptr<const bool> alive_ = std::make_shared<const bool>(true);
};

}
