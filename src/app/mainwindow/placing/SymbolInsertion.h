// Symbols from the symbol libraries put on the label the symbols window was opened for. A part of
// the main window: the label may have been replaced, reloaded or closed meanwhile, so every
// insertion first proves it is still the editor's.
#pragma once

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Tamsel {

class DocumentSession;
class ShellServices;
class SymbolInsertion;

// The label a symbols window was opened for: its editing session and that session's document
// generation then. Insertions are refused once the editor holds another label.
class SymbolInsertionSession {
public:
    explicit SymbolInsertionSession(const SymbolInsertion& symbols);
    // The editor still edits that label: the same session, holding a document, not reloaded.
    bool IsCurrent() const;
    // The canvas takes the keyboard focus while the label is still the editor's.
    void FocusEditor() const;
    const std::shared_ptr<DocumentSession>& Session() const noexcept { return session_; }
    std::uint64_t Generation() const noexcept { return generation_; }

private:
    const SymbolInsertion* symbols_;
    // The part's life: a session that outlives the window is never current.
    std::weak_ptr<const bool> alive_;
    std::shared_ptr<DocumentSession> session_;
    std::uint64_t generation_;
};

// UI thread only; the services outlive the part.
class SymbolInsertion {
public:
    explicit SymbolInsertion(ShellServices& services);

    // The symbol's picture as an image object on the label of that session and generation, fitted
    // into the label, its smaller side at least 5 mm with `minimumSize`; one undo step, selected,
    // the canvas focused. Fails with "Исходная этикетка закрыта или заменена." when the label is no
    // longer the editor's, "Этикетка изменилась." when it was replaced while the inspector's typed
    // values were being resolved; completes without inserting when the user kept those values.
    QCoro::Task<> Insert(std::vector<unsigned char> bytes, std::string mediaType, std::string name, bool minimumSize,
        std::shared_ptr<DocumentSession> session, std::uint64_t generation);

private:
    friend class SymbolInsertionSession;

    // The editor holds the document of that session, in that load.
    bool Holds(const std::shared_ptr<DocumentSession>& session, std::uint64_t generation) const;

    ShellServices& services_;
    std::shared_ptr<const bool> alive_ = std::make_shared<const bool>(true);
};

}
