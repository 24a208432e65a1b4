// The one place where the program asks for label files to open or a file to save to: the
// desktop's own chooser through the XDG desktop portal where one runs, else Qt's dialog in the
// owner's theme with its columns in Russian.
#pragma once

#include <QPointer>
#include <QUrl>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <optional>
#include <string>
#include <vector>

namespace Tamsel {

class PortalFileChooser;
class UiContext;

// What a chooser asks; the empty fields are left to the chooser.
struct FileQuestion {
    // The object name of Qt's dialog, and the chooser's title.
    std::string Id;
    std::string Title;
    // The one filter offered: its name and patterns ("Этикетка .ov", {"*.ov"}); none shows every file.
    std::string FilterName;
    std::vector<std::string> Patterns;
    // Where the chooser starts.
    std::optional<std::string> Folder;
    // Saving: the suggested name, and the suffix Qt's dialog adds to a name typed without one.
    std::string Name;
    std::string Suffix;
    // Opening: a folder is chosen, not files.
    bool Folders = false;
};

class FileChoice {
public:
    FileChoice() = delete;

    // The file to save to, asking before a file is replaced; none when cancelled.
    static QCoro::Task<std::optional<QUrl>> Save(UiContext& context, QWidget* owner, FileQuestion question);
    // The files to open (one unless `several`); none when cancelled.
    static QCoro::Task<std::vector<QUrl>> Open(UiContext& context, QWidget* owner, FileQuestion question, bool several);

    // What Save and Open ask over the session bus: the portal's chooser when UsesPortal, else, or
    // when it gives no answer, Qt's own dialog. The chosen files; none when cancelled or when the
    // owner went.
    static QCoro::Task<std::vector<QUrl>> Ask(
        PortalFileChooser portal, QPointer<QWidget> owner, FileQuestion question, bool save, bool several);

    // The local path of a chosen file or folder; a place that is none (an sftp:// or smb://
    // address a desktop's chooser may give) fails with "Выберите файл на устройстве." or
    // "Выберите папку на устройстве.".
    static std::string LocalPath(const QUrl& chosen, bool folder);

    // The first of the folders that is one, else the user's documents folder (XDG) when it is one;
    // none otherwise.
    static std::optional<std::string> StartFolder(const std::vector<std::string>& preferred);
    // The desktop's chooser is asked when the application lets native dialogs be used and the
    // portal answers for its chooser.
    static QCoro::Task<bool> UsesPortal(PortalFileChooser& portal);
};

}
