// Symbols from the symbol libraries put on the label the symbols window was opened for. The label
// may have been replaced, reloaded or closed meanwhile, so every insertion first proves it is still
// the editor's.
#include "mainwindow/TamselShell.h"

#include "canvas/PaperCanvas.h"
#include "core/services/TamselError.h"

namespace Tamsel {

namespace {

// Three conditions must hold: the editor has the same session object, that session still holds a
// document, and its load generation is unchanged. The generation catches a reload into the same
// session, which comparing pointers alone would miss.
bool SymbolTargetIsCurrent(StageEditor& author, const std::shared_ptr<DocumentSession>& session, std::uint64_t generation)
{
    const std::shared_ptr<DocumentSession>& current = author.Document();
    return current == session && current->CurrentShared() && current->LoadGeneration() == generation;
}

}

// The generation is read through the editor's session at once, so the editor must have a session
// when this is built.
TamselShell::SymbolInsertionSession::SymbolInsertionSession(TamselShell& shell)
    : shell_(&shell), session_(shell.author_.Document()), generation_(session_->LoadGeneration())
{
}

bool TamselShell::SymbolInsertionSession::IsCurrent() const
{
    return shell_ && SymbolTargetIsCurrent(shell_->author_, session_, generation_);
}

void TamselShell::SymbolInsertionSession::FocusEditor() const
{
    if (IsCurrent()) {
        shell_->canvas_->setFocus(Qt::OtherFocusReason);
    }
}

QCoro::Task<> TamselShell::InsertSymbol(std::vector<unsigned char> bytes, std::string mediaType, std::string name,
    bool minimumSize, std::shared_ptr<DocumentSession> session, std::uint64_t generation)
{
    // Tested before the wait, so a stale target fails before any inspector values are resolved.
    if (!SymbolTargetIsCurrent(author_, session, generation)) {
        throw InvalidDataError("Исходная этикетка закрыта или заменена.");
    }
    const std::weak_ptr<const bool> alive = alive_;
    const bool resolved = co_await ResolveInspectorDraft();
    // The shell may be destroyed during the wait, so this comes before any member is touched.
    if (alive.expired()) {
        co_return;
    }
    if (!resolved) {
        co_return;
    }
    // The label can change during the wait: a session opened at generation 3 and now at another
    // number is refused.
    if (author_.Document() != session || author_.Document()->LoadGeneration() != generation) {
        throw InvalidDataError("Этикетка изменилась.");
    }
    author_.ImportBytes(bytes, mediaType, name, minimumSize);
    ShowEditor();
    canvas_->setFocus(Qt::OtherFocusReason);
}

}
