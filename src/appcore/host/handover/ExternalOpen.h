// One running copy of the program per user: the first copy holds the hand-over lock and serves
// the later copies, which hand it their label document (or ask it to come forward) and exit.
#pragma once

#include "appcore/host/handover/HandOverOutcome.h"
#include "appcore/host/handover/HandOverTimings.h"
#include "appcore/host/handover/HandOverWindow.h"
#include "platform/files/LockFile.h"
#include "platform/local/LocalStream.h"

#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

namespace Tamsel {

// Posts work to the UI thread; the work runs there later, in the order posted.
using UiDispatch = std::function<void(std::function<void()>)>;

// The program owns one for its whole run; the lock it takes is held until it ends. The UI-side
// operations (Ready, Arrived, Show, Open, ResumeFiles) run on the UI thread only, so the queue of
// pending documents and the window need no lock; Serve runs on a worker and reaches them only
// through the dispatcher. Its end stops the server and waits for it.
class ExternalOpen {
public:
    // `runtimeFolder`: the private folder of the lock and the socket (RuntimeFolder::Choose),
    // created and checked here (RuntimeFolder::Prepare). `userName`: the account name the
    // hand-over name is made from (UserAccount::Name).
    ExternalOpen(std::string runtimeFolder, const std::string& userName, UiDispatch dispatch,
        HandOverTimings timings = {});
    ExternalOpen(const ExternalOpen&) = delete;
    ExternalOpen& operator=(const ExternalOpen&) = delete;
    ~ExternalOpen();

    // True when the path has at least 3 characters, ends with ".ov" in any case and names an
    // existing file.
    static bool Ziver(const std::string& path);

    // Decides whether this is the first copy, which queues the document the arguments name
    // (HandOverDocument::Named); a later copy hands that path over, or an empty request when they
    // name none. Called once at start, before any window exists.
    HandOverOutcome HandOver(const std::vector<std::string>& args);

    // Sends one request (an absolute path, or "" to ask for the window) to the running copy,
    // waiting up to `connectLimit` for its server; true only when it acknowledged in time. Every
    // failure gives false.
    bool Ask(const std::string& path, std::chrono::milliseconds connectLimit) const;

    // The main window has opened: opens the queued documents, starts the server, then registers
    // the document types (`registerTypes`, may be empty). Called once.
    void Ready(HandOverWindow& window, const std::function<void()>& registerTypes);

    // A path arrived: opened when the window is known, else queued for Ready.
    void Arrived(const std::string& path);
    // An empty request arrived: the window comes forward when it is known.
    void Show();
    // Opens the path in the window and brings the window forward; does nothing without a window.
    // A path that names no label document file, the failures the user can act on (TamselError,
    // InvalidDataError, file and I/O errors, access refusals) and a label of broken JSON go to the
    // window's failure dialog with a text that names the file; others propagate.
    void Open(const std::string& path);

private:
    // The lock and the socket, both in the runtime folder.
    std::string LockName() const { return name_ + ".lock"; }
    std::string SocketName() const { return name_ + ".sock"; }
    void ResumeFiles();
    // Starts Open as work of its own on the UI thread: its failures are its own, not its caller's.
    void StartOpen(const std::string& path);
    void StartServer();
    void Serve(std::stop_token stop);
    // One connection, from the request to the reply; a failure ends only this connection.
    void ServeOne(Orvane::Platform::LocalStream& client, const std::stop_token& stop);
    // Posts the request to the UI thread; true when it was taken within the reply wait.
    bool TakenInTime(const std::string& path, const std::stop_token& stop);

    const std::string folder_;
    const std::string name_;
    const UiDispatch dispatch_;
    const HandOverTimings timings_;
    // Work posted to the UI thread that runs after this object ended does nothing.
    const std::shared_ptr<const bool> alive_ = std::make_shared<const bool>(true);
    std::optional<Orvane::Platform::LockFile> lock_;
    std::deque<std::string> pending_;
    HandOverWindow* window_ = nullptr;
    std::stop_source serverStop_;
    std::future<void> server_;
};

}
