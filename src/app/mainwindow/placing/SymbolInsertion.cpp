// Symbols put on the label the symbols window was opened for (SymbolInsertion.h).
#include "mainwindow/placing/SymbolInsertion.h"

#include "canvas/PaperCanvas.h"
#include "core/services/TamselError.h"
#include "editor/DocumentSession.h"
#include "editor/StageEditor.h"
#include "mainwindow/ShellServices.h"

#include <utility>

namespace Tamsel {

// session_ is declared before generation_ and so is set first, which the last initializer relies
// on. Only a weak hold on the part's life is taken, so this object does not prolong it.
SymbolInsertionSession::SymbolInsertionSession(const SymbolInsertion& symbols)
    : symbols_(&symbols)
    , alive_(symbols.alive_)
    , session_(symbols.services_.Author().Document())
    , generation_(session_->LoadGeneration())
{
}

bool SymbolInsertionSession::IsCurrent() const
{
    // symbols_ is a plain pointer and may be followed only while alive_ has not expired, hence
    // this order.
    return !alive_.expired() && symbols_->Holds(session_, generation_);
}

void SymbolInsertionSession::FocusEditor() const
{
    if (IsCurrent()) {
        symbols_->services_.Canvas().setFocus(Qt::OtherFocusReason);
    }
}

SymbolInsertion::SymbolInsertion(ShellServices& services) : services_(services)
{
}

bool SymbolInsertion::Holds(const std::shared_ptr<DocumentSession>& session, std::uint64_t generation) const
{
    const std::shared_ptr<DocumentSession>& current = services_.Author().Document();
    return current == session && current->CurrentShared() && current->LoadGeneration() == generation;
}

QCoro::Task<> SymbolInsertion::Insert(std::vector<unsigned char> bytes, std::string mediaType, std::string name,
    bool minimumSize, std::shared_ptr<DocumentSession> session, std::uint64_t generation)
{
    if (!Holds(session, generation)) {
        throw InvalidDataError("Исходная этикетка закрыта или заменена.");
    }
    // Copied into the coroutine before the wait, because alive_ itself is gone once the part is
    // destroyed.
    const std::weak_ptr<const bool> alive = alive_;
    const bool resolved = co_await services_.ResolveInspectorDraft();
    if (alive.expired()) {
        co_return;
    }
    // Unresolved inspector values end the insertion quietly, with the label unchanged and no
    // error.
    if (!resolved) {
        co_return;
    }
    // The editor is fetched after the life check, since services_ is a member too.
    StageEditor& author = services_.Author();
    if (author.Document() != session || author.Document()->LoadGeneration() != generation) {
        throw InvalidDataError("Этикетка изменилась.");
    }
    // Nothing suspends between the check above and this call, so the label checked is the one that
    // receives the picture. If the import throws, view and focus stay as they were.
    author.ImportBytes(bytes, mediaType, name, minimumSize);
    services_.ShowEditor();
    services_.Canvas().setFocus(Qt::OtherFocusReason);
}

}
