// Keeping the program up to date from the vendor's signed update feed: the check, the download and
// its verification, and the installation after the program has exited.
#pragma once

#include "appcore/host/handover/ExternalOpen.h"
#include "appcore/updates/UpdateRelease.h"
#include "core/json/JsonFwd.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <exception>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Tamsel {

// How the process reaches its updates; the defaults are the program's own.
struct UpdateSetup {
    // The vendor's HTTPS update address, whose path is "/updates".
    std::string source = "https://updates.ziver-quorin.ru/updates";
    // The vendor's Ed25519 public key, 32 bytes in Base64.
    std::string publicKey = "qzfL5XMUhtpnd/Uh1q4NQjgWcI7NMSfa1UiC52YQGxU=";
    // A PEM file of the authorities the update clients trust instead of the system's: tests only.
    std::string certificateAuthorities;
    // Runs work on the UI thread, in the order posted. Required before any check or download.
    UiDispatch post;
    // Starts work on a worker thread; empty: a thread of its own.
    std::function<void(std::function<void()>)> background;
    // Waits before the check at start; empty: sleeps on the calling worker.
    std::function<void(std::chrono::milliseconds)> wait;
    // The space the user may fill on the drive of a path; empty: the file system's answer.
    std::function<std::int64_t(const std::string& path)> freeSpace;
    // Empty: the user's temporary folder joined with "Ziver Quorin updates", links resolved.
    std::string workFolder;
    // Empty: the folder the program runs from.
    std::string programRoot;
    // How long the installer waits for this process to end; the program's is 120 s.
    std::chrono::seconds installerWait{120};
    // The id of the process the installer waits for; 0: this process. Tests name a child of theirs.
    int installerWaitsFor = 0;
};

// One update state per process, in the program's set of services (a test's ScopedServices starts
// afresh). The state and the flags change on the UI thread only; checks and downloads run on
// workers and come back through the setup's post.
class ProgramUpdates {
public:
    // The downloaded and verified archive.
    struct Prepared {
        std::string File;
        UpdateRelease Item;
        bool operator==(const Prepared&) const = default;
    };

    using Version = std::array<std::int64_t, 4>;

    ProgramUpdates() = delete;

    // Replaces the setup; the state starts again at 0.
    static void Configure(UpdateSetup setup);

    // The state table: 0 nothing to offer, 1 offered, 2 downloading, 3 ready, 4 check or download
    // failed, 5 the archive failed its check, 6 invalid update or failed installation, 7 no space.
    static int State();
    static std::optional<UpdateRelease> Offered();
    static std::optional<Prepared> PreparedUpdate();
    static std::string FailureText();
    static std::int64_t DownloadedBytes();
    static std::int64_t TotalBytes();
    static std::int64_t NeededBytes();
    static bool InstallAtExit();
    static void SetInstallAtExit(bool value);
    static bool RestartAfterInstall();
    static void SetRestartAfterInstall(bool value);

    // Raised on the UI thread after every change; subscribing is safe from any thread.
    using Handler = std::function<void()>;
    static std::uint64_t Subscribe(Handler handler);
    static void Unsubscribe(std::uint64_t token);

    // The "autoCheck" setting in runtime/profile/updates.json.
    static bool AutoCheck();
    static void SetAutoCheck(bool value);

    static std::string UpdateSource();
    static std::string ServerHost();
    // "linux".
    static std::string Platform();
    // "linux-x64".
    static std::string RuntimeId();

    static std::string Title(const UpdateRelease& release);
    static std::string Megabytes(std::int64_t bytes);

    static std::optional<Version> ReleaseOrder(std::string_view version);
    static bool NewerRelease(const std::optional<Version>& a, const std::optional<Version>& b);

    // On the UI thread once the first window has opened; later calls do nothing, and so does every
    // call before Configure gave a UI dispatcher.
    static void CheckAtStart();
    // `done` runs on the UI thread with 0 (nothing newer), 1 (offered, downloading or ready) or 2 (failed).
    static void Check(std::function<void(int)> done = {});
    static void CheckThenDownload();
    static void Download();
    static void Later();
    static void Retry();

    // The newest newer release of the feed at the source, for this platform; none when there is
    // none. Fails as the feed's reading failed. Any thread.
    static std::optional<UpdateRelease> Newest(const std::string& source);
    // The bytes of the file that verify against the release's length and signature, read once.
    static std::optional<std::vector<unsigned char>> VerifiedBytes(const Prepared& prepared);
    static std::optional<std::vector<unsigned char>> SignedSnapshot(const std::string& file,
        std::int64_t length, const std::string& signature, const std::string& publicKey);
    // The user text of a failed check or download; the last feed failure is looked at first.
    static std::string FailureTextFor(const std::exception_ptr& failure);

    // After the UI loop: installs the prepared update when the user chose to, else discards it.
    static void AfterExit();
    // Extracts the archive into the staging folder and gives the new program folder inside it.
    static std::string Unpack(std::span<const unsigned char> bytes, const std::string& staging,
        const std::string& version);
    // InvalidDataError "Обновление для другой программы" unless the identity names this program,
    // this runtime and the newer build the version gives.
    static void ValidateIdentity(const Orvane::Core::Json& identity, const std::string& version,
        const std::string& runtimeId, const std::string& installed);
    static void ShowInstallFailure();
    static void CleanOld();
    static std::string Work();
    static std::string ProgramRoot();
};

}
