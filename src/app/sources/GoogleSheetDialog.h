// Connecting a Google sheet by its link: the dialog "Google Таблица" downloads the sheet's CSV
// export (closing it cancels the download), the bytes are kept in a snapshot file of the profile
// while the data panel's connect step reads them, and the snapshot is deleted afterwards.
#pragma once

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

class QWidget;

namespace Tamsel {

class UiContext;

class GoogleSheetDialog {
public:
    static constexpr const char* WindowId = "google-sheet";
    // 32 MiB: the snapshot of a sheet of at most 20 MB with room for its encoding.
    static constexpr std::int32_t SnapshotLimit = 33'554'432;

    // The sheet's CSV bytes; input/output and invalid-data failures with the user's text, a
    // cancellation when the stop was requested.
    using Download = std::function<QCoro::Task<std::vector<unsigned char>>(std::string link, std::stop_token stop)>;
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

    // The dialog asked: the link and the bytes it gave, or none when it was closed without them.
    struct Downloaded {
        std::string Link;
        std::vector<unsigned char> Bytes;
    };
    static QCoro::Task<std::optional<Downloaded>> Ask(UiContext& context, QWidget& owner, Download downloading);

    // The new table's id, or none when nothing was connected.
    static QCoro::Task<std::optional<std::string>> ConnectGoogle(Connection connection);

    // The program's own download: GoogleSheets on a worker, stopped by the stop token.
    static Download ProgramDownload();
};

}
