// The editor's menu row over the command service and the main window.
#include "mainwindow/commands/EditorMenuTable.h"

#include "commands/AppCommands.h"
#include "mainwindow/commands/EditorMenuTree.h"
#include "mainwindow/commands/WindowCommands.h"
#include "mainwindow/documents/LabelDocuments.h"
#include "toolkit/context/ExceptionFence.h"
#include "toolkit/context/UiContext.h"

#include <QPointer>

namespace Tamsel {
namespace {

// Named, not temporaries of the awaited call: g++ 12 destroys those twice in a coroutine.
QCoro::Task<> InvokeFromMenu(AppCommands& commands, std::string command, QPointer<QWidget> window)
{
    // The command, origin and window pointer live in this coroutine's frame, so they outlast the
    // menu call that started it even if the invocation suspends.
    std::string origin = "menu";
    co_await commands.Invoke(command, window.data(), std::move(origin));
}

QCoro::Task<> OpenRecentFromMenu(AppCommands& commands, std::string entryId, QPointer<QWidget> window)
{
    std::string origin = "menu";
    co_await commands.InvokeRecent(std::move(entryId), window.data(), std::move(origin));
}

}

EditorMenuTable::EditorMenuTable(
    WindowCommands& window, AppCommands& commands, UiContext& context, LabelDocuments& documents, std::string windowKey)
    : window_(window), commands_(commands), context_(context), documents_(documents), windowKey_(std::move(windowKey))
{
}

std::vector<MenuNode> EditorMenuTable::Menus() const
{
    return EditorMenuTree::MenuTree136();
}

// Looks for a visible window only, unlike Window(), which also accepts a hidden one.
bool EditorMenuTable::Shown() const
{
    return context_.VisibleWindow(windowKey_) != nullptr;
}

bool EditorMenuTable::Hidden(const std::string& command) const
{
    return WindowCommands::MenuHidden136(command);
}

// A hidden window with the key can still answer. With no such window the result is false and the
// command service is not asked.
bool EditorMenuTable::CanRun(const std::string& command) const
{
    QWidget* window = Window();
    return window != nullptr && commands_.Can(command, window);
}

QString EditorMenuTable::Why(const std::string& command) const
{
    return QString::fromStdString(window_.CommandUnavailableReason(command));
}

MenuCheckState EditorMenuTable::Check(const std::string& command) const
{
    const WindowCommands::MenuCheck check = window_.MenuChecked136(command);
    return {check.Checkable, check.Checked};
}

// An id the command service does not know gives an empty chord.
QString EditorMenuTable::Chord(const std::string& command) const
{
    const AppCommand* found = commands_.Find(command);
    return found == nullptr ? QString() : QString::fromStdString(found->Display(false));
}

// Does not ask CanRun first, and the window pointer may be null here. The coroutine is handed to
// the exception fence, so the menu does not wait for the command to finish.
void EditorMenuTable::Run(const std::string& command)
{
    QPointer<QWidget> window(Window());
    ExceptionFence::Guard(context_, window, InvokeFromMenu(commands_, command, window));
}

// Keeps the order given by the documents. The ids pass through unchanged, because OpenRecent hands
// the same id back to the command service.
std::vector<MenuRecentEntry> EditorMenuTable::Recents() const
{
    std::vector<MenuRecentEntry> entries;
    for (const auto& [id, title] : documents_.RecentEntries()) {
        entries.push_back({id, QString::fromStdString(title)});
    }
    return entries;
}

bool EditorMenuTable::CanOpenRecent() const
{
    return CanRun("open");
}

void EditorMenuTable::OpenRecent(const std::string& entryId)
{
    QPointer<QWidget> window(Window());
    ExceptionFence::Guard(context_, window, OpenRecentFromMenu(commands_, entryId, window));
}

// The visible window is preferred; the scan of all windows is the fallback that lets commands be
// queried while the window is hidden. The first one whose id equals the key is taken.
QWidget* EditorMenuTable::Window() const
{
    if (QWidget* shown = context_.VisibleWindow(windowKey_)) {
        return shown;
    }
    for (QWidget* window : context_.Windows()) {
        if (UiContext::WindowId(*window) == windowKey_) {
            return window;
        }
    }
    return nullptr;
}

}
