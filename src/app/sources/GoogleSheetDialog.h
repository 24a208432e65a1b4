// Connecting a Google sheet by its link: the dialog "Google Таблица" downloads the sheet's CSV
// export into a snapshot file of the profile on a worker (closing it cancels the download), the
// data panel's connect step reads the snapshot, and the snapshot is deleted afterwards.
#pragma once

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>
#include <stop_token>
#include <string>

class QWidget;

namespace Tamsel {

class UiContext;

class GoogleSheetDialog {
public:
    static constexpr const char* WindowId = "google-sheet";
    // 32 MiB: the snapshot of a sheet of at most 20 MB with room for its encoding.
    static constexpr std::int32_t SnapshotLimit = 33'554'432;

    // The sheet's CSV export written whole to the snapshot path, off the UI thread; input/output and
    // invalid-data failures with the user's text, a cancellation when the stop was requested.
    using Download = std::function<QCoro::Task<>(std::string link, std::string snapshot, std::stop_token stop)>;
    // The data panel's connect step: the file to read, the link to store as its source, the name;
    // the new table's id, or none when its own dialog was cancelled.
    using ConnectStep
        = std::function<QCoro::Task<std::optional<std::string>>(std::string path, std::string link, std::string name)>;

    struct Connection {
        UiContext& Context;
        QWidget& Owner;
        // "runtime/profile", where the snapshot is written.
        std::string ProfileFolder;
        Download Downloading;
        ConnectStep Connecting;
    };

    GoogleSheetDialog() = delete;

    // The dialog asked: the link whose export is now in the snapshot, or none when it was closed
    // without it (a snapshot written after the close is removed).
    static QCoro::Task<std::optional<std::string>> Ask(
        UiContext& context, QWidget& owner, Download downloading, std::string snapshot);

    // The new table's id, or none when nothing was connected.
    static QCoro::Task<std::optional<std::string>> ConnectGoogle(Connection connection);

    // The snapshot deleted; one that cannot be goes with the stale ones a day later.
    static void RemoveSnapshot(const std::string& snapshot);

    // The program's own download: GoogleSheets and the snapshot's atomic write on one worker,
    // stopped by the stop token.
    static Download ProgramDownload();
};

}
