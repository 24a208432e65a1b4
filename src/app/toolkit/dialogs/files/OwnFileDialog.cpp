// Qt's file dialog set up for a question, in the owner's theme and with Russian columns.
#include "toolkit/dialogs/files/OwnFileDialog.h"

#include "toolkit/dialogs/files/FileChoice.h"
#include "toolkit/dialogs/files/RussianFileColumns.h"
#include "toolkit/windows/WindowTheme.h"

#include <QGuiApplication>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QScreen>
#include <QStringList>
#include <QTreeView>

#include <algorithm>

namespace Tamsel {
namespace {

constexpr int PreferredWidth = 820;
constexpr int PreferredHeight = 520;

}

QPointer<QFileDialog> OwnFileDialog::Make(QWidget* owner, const FileQuestion& question, bool save, bool several)
{
    auto* dialog = new QFileDialog(owner, QString::fromStdString(question.Title));
    dialog->setObjectName(QString::fromStdString(question.Id));
    dialog->setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog->setFileMode(save ? QFileDialog::AnyFile : several ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    if (question.Folders && !save) {
        dialog->setFileMode(QFileDialog::Directory);
        dialog->setOption(QFileDialog::ShowDirsOnly);
    }
    if (!question.Suffix.empty()) {
        dialog->setDefaultSuffix(QString::fromStdString(question.Suffix));
    }
    if (!question.FilterName.empty()) {
        QStringList patterns;
        for (const std::string& pattern : question.Patterns) {
            patterns.push_back(QString::fromStdString(pattern));
        }
        dialog->setNameFilter(QString::fromStdString(question.FilterName) + QStringLiteral(" (") + patterns.join(QLatin1Char(' '))
            + QLatin1Char(')'));
    }
    if (question.Folder) {
        dialog->setDirectory(QString::fromStdString(*question.Folder));
    }
    if (!question.Name.empty()) {
        dialog->selectFile(QString::fromStdString(question.Name));
    }
    // The window's look as it is now: the application's palette is the one of the start.
    if (owner != nullptr) {
        WindowTheme::Apply(*dialog, WindowTheme::Variant(*owner));
    }
    // The detail view draws through it; the model, its selection and completion stay Qt's own.
    if (auto* details = dialog->findChild<QTreeView*>(QStringLiteral("treeView"))) {
        details->setItemDelegate(new RussianFileColumns(details));
        // Size, type and date whole ("Этикетка Ziver Quorin" is wider than Qt's fixed column), once
        // a folder is listed: the dialog restores its header's saved state when it shows.
        if (auto* listed = dialog->findChild<QFileSystemModel*>()) {
            QObject::connect(listed, &QFileSystemModel::directoryLoaded, details, [details] {
                for (int column = 1; column < details->header()->count(); ++column) {
                    details->resizeColumnToContents(column);
                }
            });
        }
    }
    // Qt's own size leaves room for a name and little else.
    const QScreen* screen = owner != nullptr ? owner->screen() : QGuiApplication::primaryScreen();
    const QSize room = screen != nullptr ? screen->availableSize() : QSize(PreferredWidth, PreferredHeight);
    dialog->resize(std::min(PreferredWidth, room.width()), std::min(PreferredHeight, room.height()));
    return dialog;
}

}
