// The files connected tables were read from: where each is, whether it is gone, what went wrong
// when it was read last, reading a table again from its file (or from another one the user links it
// to), the note on formula cells without values, and the offer to repair a damaged data-set library.
#pragma once

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class QWidget;

namespace Tamsel {

class DataLibrary;
class LabelSources;
class ShellServices;
class TableData;
class UiDispatcher;
class UiTimer;

// UI thread only; the services, the sources and the library outlive it.
class TableFiles {
public:
    // What the files change of the data panel, and what the offer waits for.
    struct Panel {
        std::function<void()> ForgetTable;
        // The panel rebuilt: its signature cleared, then refreshed.
        std::function<void()> Changed;
        std::function<void(const std::string&)> ShowDataMessage;
        // The crash-recovery offer has not finished yet.
        std::function<bool()> RecoveryOfferPending;
    };

    static constexpr std::int32_t OfferRounds = 60;

    TableFiles(ShellServices& services, LabelSources& sources, DataLibrary& library, Panel panel);
    ~TableFiles();
    TableFiles(const TableFiles&) = delete;
    TableFiles& operator=(const TableFiles&) = delete;

    // The table's local source file; none for shop goods, links, "integrations" and relative paths.
    std::optional<std::string> TableFilePath(const std::string& tableId);
    // "Файл не найден: " and the file's name when its file is gone.
    std::optional<std::string> TableFileMissing(const std::string& tableId);
    // The problem recorded for the table, else TableFileMissing.
    std::optional<std::string> TableFileProblem(const std::string& tableId);
    // The cells Excel saved no value for, and the formula errors; none when there are neither.
    static std::optional<std::string> FormulaNote(const TableData& table);

    // Reads the table again and stores it in place of the old one; a failure stays on the table as
    // its problem, the stored table unchanged. Google tables are read again through their link.
    QCoro::Task<> RefreshTableFile(std::string tableId, bool link);

    // The index is damaged and its previous generation holds an entry.
    bool LibraryCanRecover();
    // The data panel's row about a damaged library, with "Восстановить" when it can be; none while
    // the library is sound.
    QWidget* LibraryDamagedRow();
    // The start-up offer: asked once the window runs no command, at most 60 rounds a second apart
    // on the dispatcher's clock, until restored or seen and declined.
    void AskLibraryRecovery(UiDispatcher& dispatcher);
    // Asks and repairs; true when the library was restored.
    QCoro::Task<bool> RecoverLibrary(QWidget* owner);

private:
    void OfferRound(UiDispatcher& dispatcher, std::int32_t round);
    QCoro::Task<> AskOnce(UiDispatcher& dispatcher, std::int32_t round);

    ShellServices& services_;
    LabelSources& sources_;
    DataLibrary& library_;
    Panel panel_;
    std::unique_ptr<UiTimer> offerTimer_;
    std::shared_ptr<const bool> alive_ = std::make_shared<const bool>(true);
};

}
