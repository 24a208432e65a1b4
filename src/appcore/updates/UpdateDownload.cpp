// The download of the offered release into the work folder, and its verification.
#include "appcore/updates/ProgramUpdates.h"

#include "appcore/updates/UpdateAddress.h"
#include "appcore/updates/UpdateArchiveFile.h"
#include "appcore/updates/UpdateArchiveLimit.h"
#include "appcore/updates/UpdateChanged.h"
#include "appcore/updates/UpdateDispatch.h"
#include "appcore/updates/UpdateFailureText.h"
#include "appcore/updates/UpdateState.h"
#include "core/services/TamselError.h"
#include "core/text/GuidText.h"
#include "documents/paths/Paths.h"
#include "platform/files/FolderCreation.h"
#include "platform/files/FreeSpace.h"
#include "platform/https/HttpsClient.h"
#include "platform/IoError.h"
#include "platform/files/OutputFile.h"
#include "platform/files/PathText.h"

#include <algorithm>
#include <stdexcept>

namespace Tamsel {
namespace {

using Orvane::Platform::OutputFile;

// The whole download, connection to last byte, ends after this.
constexpr std::chrono::hours ArchiveTimeout {1};
// 80 KiB pieces; progress at most once per MiB.
constexpr std::size_t CopyPiece = 81'920;
constexpr std::int64_t ProgressStep = 1'048'576;

// The archive's body into its file (`CopyArchive`): no more and no fewer bytes than the release says.
class ArchiveCopy {
public:
    ArchiveCopy(OutputFile& file, std::int64_t expected, std::function<void(std::int64_t)> progress)
        : file_(file), expected_(expected), progress_(std::move(progress))
    {
        // Keeps expected_ between 1 and UpdateArchiveLimit, so the casts and subtractions in Add
        // stay far from overflow.
        if (expected < 1 || expected > UpdateArchiveLimit) {
            throw InvalidDataError("Размер обновления вне допустимых пределов");
        }
    }

    void Add(std::span<const unsigned char> bytes)
    {
        while (!bytes.empty()) {
            const auto piece = bytes.first(std::min(bytes.size(), CopyPiece));
            // Compared with what is still missing, before writing, so the file never grows past
            // the declared size. With 100,000 expected and 100,001 bytes given, the first piece of
            // 81,920 is written and leaves 18,080; the second, 18,081 long, is refused.
            if (static_cast<std::int64_t>(piece.size()) > expected_ - received_) {
                throw InvalidDataError("Обновление больше заявленного размера");
            }
            file_.Write(piece);
            received_ += static_cast<std::int64_t>(piece.size());
            // With full pieces the first report comes after the 13th: 12 make 983,040 bytes, 13
            // make 1,064,960, which passes the step of 1,048,576. The second condition reports the
            // last byte even when less than a step has been added.
            if (received_ - reported_ >= ProgressStep || received_ == expected_) {
                reported_ = received_;
                progress_(received_);
            }
            bytes = bytes.subspan(piece.size());
        }
    }

    void Finish() const
    {
        // Add can only notice too many bytes; a body that ends early shows only here, once the
        // stream is over.
        if (received_ != expected_) {
            throw InvalidDataError("Обновление загружено не полностью");
        }
    }

private:
    // Held by reference: the file must outlive the copy, as it does in Receive, where it is
    // declared first.
    OutputFile& file_;
    const std::int64_t expected_;
    const std::function<void(std::int64_t)> progress_;
    std::int64_t received_ = 0;
    std::int64_t reported_ = 0;
};

Orvane::Platform::HttpsClientOptions ArchiveOptions(const UpdateSetup& setup)
{
    Orvane::Platform::HttpsClientOptions options;
    options.timeout = ArchiveTimeout;
    options.followRedirects = true;
    options.certificateAuthorities = setup.certificateAuthorities;
    return options;
}

void Receive(const std::shared_ptr<UpdateState>& state, const UpdateRelease& release, const std::string& path,
    const std::stop_token& stop)
{
    // A file address is absolute without a host: it is refused as not secure, not as malformed.
    const std::string scheme = UpdateAddress::AbsoluteScheme(release.Url);
    OutputFile file = OutputFile::CreateNew(path);
    if (scheme != "https") {
        throw InvalidDataError("Обновление предлагается не по защищённому адресу");
    }
    // Called on the worker for each report, so the new count goes to the UI thread. The inner
    // lambda copies the shared pointer because it may run after Receive has returned.
    ArchiveCopy copy(file, release.Length, [&state](std::int64_t received) {
        UpdateDispatch::OnUi(state, [state, received] { state->downloadedBytes = received; });
    });
    Orvane::Platform::HttpRequest request;
    request.url = release.Url;
    const Orvane::Platform::HttpsClient client(ArchiveOptions(state->setup));
    client.Stream(
        request,
        [&release](const Orvane::Platform::HttpResponse& head) {
            // The head is judged before its body is taken: an error page never reaches the file,
            // and a wrong length ends the download early. The length header may be absent; then
            // the counting in ArchiveCopy alone decides.
            head.RequireSuccess();
            if (head.contentLength && *head.contentLength != release.Length) {
                throw InvalidDataError("Размер обновления на сервере не совпал с объявленным");
            }
        },
        [&copy](std::span<const unsigned char> piece) { copy.Add(piece); }, stop);
    copy.Finish();
    // Closed before returning, because Fetch next verifies the archive by its path.
    file.Close();
}

// `FetchArchive`, on a worker. The outcome is posted once the archive file is gone or kept, so that
// whoever sees the state also sees the work folder as it stays.
void Fetch(const std::shared_ptr<UpdateState>& state, const UpdateRelease& release, const std::string& work,
    const std::stop_token& stop)
{
    std::function<void()> outcome;
    {
        // A new name for each attempt, since CreateNew must not meet a file left by an earlier
        // one. The inner block ends this object's life, and so deletes an archive that was not
        // kept, before the outcome is posted.
        UpdateArchiveFile archive(
            Orvane::Platform::PathText::Join(work, "update-" + Orvane::Core::GuidText::NewCompact() + ".zip"));
        try {
            Receive(state, release, archive.Path(), stop);
            if (ProgramUpdates::VerifiedBytes({archive.Path(), release})) {
                // Without this the destructor would delete the very file that the prepared record
                // is about to name.
                archive.Keep();
                outcome = [state, prepared = ProgramUpdates::Prepared {archive.Path(), release}] {
                    UpdateDispatch::OnUi(state, [state, prepared] {
                        state->prepared = prepared;
                        state->state = 3;
                    });
                };
            } else {
                outcome = [state] { UpdateDispatch::Set(state, 5); };
            }
        } catch (const InvalidDataError&) {
            // Covers a size that doesn't match and an address that isn't https. It needs its own
            // handler: OfDownload does not list InvalidDataError, so the general one below would
            // throw it on.
            outcome = [state] { UpdateDispatch::Set(state, 6); };
        } catch (...) {
            const std::exception_ptr failure = std::current_exception();
            if (!UpdateFailureText::OfDownload(failure)) {
                throw;
            }
            outcome = [state, failure] {
                UpdateDispatch::OnUi(state, [state, failure] {
                    UpdateFailureText::Failed(*state, failure);
                    state->state = 4;
                });
            };
        }
    }
    outcome();
}

std::int64_t SpaceFor(const UpdateSetup& setup, const std::string& path)
{
    return setup.freeSpace ? setup.freeSpace(path) : Orvane::Platform::FreeSpace::AvailableToUser(path);
}

bool LinkRefused(const TamselError& error) { return error.Code() == "SYMLINK_REFUSED"; }

// The defaults are the answer for a folder that can't be used: state 4 and no path.
struct Preparation {
    int state = 4;
    std::string work;
};

// Steps 3 to 5 of Download: 2 to start, 7 without the space; 4 for a folder that can't be used.
Preparation Prepare(UpdateState& state, std::int64_t length)
{
    try {
        state.downloadedBytes = 0;
        state.totalBytes = length;
        // Download has already bounded the length, so the product is at most 1,610,612,736. It is
        // stored before the space is measured, so it is there for state 7 too.
        state.neededBytes = 3 * length;
        std::string work = ProgramUpdates::Work();
        // Comes before the folders are created, so a refused link ends the preparation before
        // CreateMissingChain makes anything.
        Paths::NoLinks(work);
        Orvane::Platform::FolderCreation::CreateMissingChain(work);
        const std::int64_t workSpace = SpaceFor(state.setup, work);
        const std::int64_t programSpace = SpaceFor(state.setup, ProgramUpdates::ProgramRoot());
        // Both places must have the room, so the smaller one decides; exactly enough is enough. A
        // length of 50,000,000 needs 150,000,000: with 200,000,000 free in one and 149,999,999 in
        // the other the state is 7.
        return {std::min(workSpace, programSpace) < state.neededBytes ? 7 : 2, std::move(work)};
    } catch (const TamselError& error) {
        // Of these errors only a refused link becomes state 4; the others go on to the caller of
        // Download.
        if (!LinkRefused(error)) {
            throw;
        }
    } catch (const Orvane::Platform::IoError&) {
    } catch (const std::invalid_argument&) {
    }
    // FailureText keeps the text it had.
    return {};
}

}

void ProgramUpdates::Download()
{
    const auto state = CurrentUpdateState();
    // Nothing is raised here because nothing changes: no release is offered, a download is
    // running, or an archive is already prepared.
    if (!state->offered || state->state == 2 || state->prepared) {
        return;
    }
    // The worker gets its own copy, so it doesn't read the offer that the UI thread may replace.
    const UpdateRelease release = *state->offered;
    // The same bounds as in ArchiveCopy, tested here before any folder is made or space measured.
    if (release.Length < 1 || release.Length > UpdateArchiveLimit) {
        state->state = 6;
        RaiseUpdateChanged();
        return;
    }
    Preparation preparation = Prepare(*state, release.Length);
    // Set before the worker starts, so that a further Download returns at once and a check sees
    // the state as busy.
    state->state = preparation.state;
    RaiseUpdateChanged();
    if (preparation.state == 2) {
        UpdateDispatch::Background(state, [state, release, work = std::move(preparation.work)](std::stop_token stop) {
            Fetch(state, release, work, stop);
        });
    }
}

}
