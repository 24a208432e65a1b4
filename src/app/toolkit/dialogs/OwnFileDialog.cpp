// Qt's file dialog set up for a question, in the owner's theme and with Russian columns.
#include "toolkit/dialogs/OwnFileDialog.h"

#include "toolkit/dialogs/FileChoice.h"
#include "toolkit/dialogs/RussianFileColumns.h"
#include "toolkit/windows/WindowTheme.h"

#include <QStringList>
#include <QTreeView>

namespace Tamsel {

QPointer<QFileDialog> OwnFileDialog::Make(QWidget* owner, const FileQuestion& question, bool save, bool several)
{
    auto* dialog = new QFileDialog(owner, QString::fromStdString(question.Title));
    dialog->setObjectName(QString::fromStdString(question.Id));
    dialog->setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog->setFileMode(save ? QFileDialog::AnyFile : several ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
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
    }
    return dialog;
}

}
