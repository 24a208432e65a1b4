// What the home window does for the workspace, the File menu, its keys and its footer.
#include "home/HomeWindow.h"

#include "core/services/TamselError.h"
#include "platform/files/FileSystem.h"
#include "toolkit/context/UiContext.h"
#include "toolkit/buttons/UButton.h"
#include "toolkit/dialogs/Dialogs.h"
#include "toolkit/input/RoutedEvent.h"

#include <QDesktopServices>
#include <QKeyEvent>
#include <QPointer>
#include <QUrl>

#include <algorithm>
#include <filesystem>

namespace Tamsel {

// Carries out what the workspace, the menu, the keys and the footer ask for. Opening goes to the
// owner by path; changing the history goes through recents_ and is followed by Reload, so that
// rows and selection match the list again. Where the history is not usable it is left untouched.
// Keys reuse the footer's button and Select instead of acting by themselves.
void HomeWindow::Remember(const std::string& path)
{
    if (!recents_.Usable()) {
        RefreshMetadata();
        return;
    }
    recents_.Remember(path);
    Reload();
}

QCoro::Task<> HomeWindow::OpenMenuRecent(std::string id)
{
    const Recents& list = recents_.List();
    const auto found = std::find_if(list.begin(), list.end(), [&id](const Recent& entry) { return entry.Id == id; });
    if (found != list.end()) {
        owner_.OpenPath(found->Path);
    }
    co_return;
}

std::vector<std::pair<std::string, std::string>> HomeWindow::MenuRecents() const
{
    return RecentDocuments::MenuRecents(recents_.List());
}

QCoro::Task<> HomeWindow::RevealSelected()
{
    // The file is looked for again at the click, since it may have gone after its preview was
    // made.
    if (!selected_ || !Orvane::Platform::FileSystem::FileExists(selected_->Path)) {
        co_return;
    }
    const QString folder = QString::fromStdString(std::filesystem::path(selected_->Path).parent_path().string());
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(folder))) {
        // Thrown inside a coroutine, the error is kept in the task and reaches whoever awaits it.
        throw InvalidDataError("Не удалось открыть папку документа.");
    }
}

QCoro::Task<> HomeWindow::OpenSelected()
{
    if (selected_) {
        owner_.OpenPath(selected_->Path);
    }
    co_return;
}

QCoro::Task<> HomeWindow::Clear()
{
    if (!recents_.Usable()) {
        co_return;
    }
    const std::uint64_t rebuild = rebuild_;
    // The window can be closed and destroyed while the question is open, so the pointer is tested
    // first afterwards, before any member is read.
    const QPointer<HomeWindow> alive(this);
    const bool yes = co_await Dialogs::Confirm(context_, window(), "clear-recents",
        "Очистить историю?\nФайлы останутся на компьютере.", "Очистить", true);
    // A list rebuilt meanwhile is not the list the user agreed to clear.
    if (!alive || !yes || rebuild != rebuild_ || !window()->isVisible() || !recents_.Usable()) {
        co_return;
    }
    recents_.Clear();
    Reload();
}

bool HomeWindow::Busy() const { return context_.NativeDialogDepth() > 0 || context_.Styles().PickerRunning(); }

void HomeWindow::Key(QEvent& event, RoutedEvent& routed)
{
    const auto& key = static_cast<QKeyEvent&>(event);
    if (routed.Handled || Busy()) {
        return;
    }
    // The numeric pad's Enter carries a modifier of its own; with it removed, both Enter keys
    // count as unmodified.
    const Qt::KeyboardModifiers modifiers = key.modifiers() & ~Qt::KeypadModifier;
    switch (key.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        const auto* row = dynamic_cast<const UButton*>(routed.Target);
        // Enter counts only on a row of the present list; on another control it is left unhandled
        // for that control.
        const bool fromRow = row && row->Descriptor().Family == "row" && std::any_of(rowButtons_.begin(),
            rowButtons_.end(), [row](const auto& shown) { return shown.second == row; });
        if (modifiers == Qt::NoModifier && fromRow && selected_ && open_->isEnabled()) {
            routed.Handled = true;
            open_->click();
        }
        return;
    }
    case Qt::Key_Up:
    case Qt::Key_Down: {
        const Recents& list = recents_.List();
        // An empty list would give the clamp below an upper bound of -1 under a lower bound of 0,
        // which is undefined.
        if (list.empty()) {
            return;
        }
        const auto at = std::find_if(list.begin(), list.end(),
            [this](const Recent& entry) { return selected_ && entry.Id == selected_->Id; });
        const long position = at == list.end() ? -1 : static_cast<long>(at - list.begin());
        // With nothing selected the position is -1, so Down gives 0 and Up gives -2, clamped to 0:
        // both take the first row. On the last of three, Down gives 3, clamped back to 2.
        const long next = std::clamp(position + (key.key() == Qt::Key_Up ? -1L : 1L), 0L, static_cast<long>(list.size()) - 1);
        // Handled even at the ends of the list, so the key does nothing else there.
        routed.Handled = true;
        if (next != position) {
            Select(list[static_cast<std::size_t>(next)]);
        }
        return;
    }
    case Qt::Key_Escape:
        if (modifiers == Qt::NoModifier) {
            routed.Handled = true;
            window()->close();
        }
        return;
    default:
        return;
    }
}

}
