// Writing an exported file with the accounting of its numbers: reserved while the file is about
// to exist, returned when it does not come to exist, settled once it does.
#include "appcore/fileexport/ZiverFileExport.h"

#include "core/services/TamselError.h"
#include "platform/IoError.h"

namespace Tamsel {
namespace {

// The reservation of one publication: made at most once, whichever hook reaches it first.
class Reservation {
public:
    Reservation(ExportNumbering& numbering, const std::string& target, std::span<const unsigned char> bytes,
        const std::optional<std::string>& outputKind)
        : numbering_(numbering)
        , target_(target)
        , bytes_(bytes)
        , outputKind_(outputKind)
    {
    }

    void Make(const std::string& temporary)
    {
        if (!made_) {
            numbering_.ReserveExport(target_, temporary, bytes_, outputKind_);
            made_ = true;
        }
    }

    bool Made() const noexcept { return made_; }

    Paths::AtomicCallbacks Hooks()
    {
        return {
            // A staged file may already carry codes, so they are reserved before its bytes exist.
            .beforeReplace =
                [this](const std::string& temporary) {
                    if (numbering_.Any()) {
                        Make(temporary);
                    }
                },
            .staged =
                [this](const std::string& temporary) {
                    if (numbering_.ExportsMarks()) {
                        Make(temporary);
                    }
                },
            // The staged file stays beside a reservation as the evidence of what it was for.
            .retain = [this] { return made_; },
        };
    }

private:
    ExportNumbering& numbering_;
    const std::string& target_;
    std::span<const unsigned char> bytes_;
    const std::optional<std::string>& outputKind_;
    bool made_ = false;
};

// Inside a handler: whether the failure being handled is a replacement whose outcome is unknown.
bool ReplacementUncertain()
{
    try {
        throw;
    } catch (const PublicationException& failure) {
        return failure.State() == PublicationState::Uncertain;
    } catch (...) {
        return false;
    }
}

}

PublicationState ZiverFileExport::Write(ExportNumbering& numbering, const PathPicker& pickPath,
    const ByteProducer& produceBytes, const std::optional<std::string>& outputKind)
{
    const std::optional<Paths::Selection> selection = pickPath();
    if (!selection) {
        return PublicationState::NotPublished;
    }
    const std::vector<unsigned char> bytes = produceBytes();
    return WritePrepared(numbering, *selection, bytes, outputKind);
}

PublicationState ZiverFileExport::WritePrepared(ExportNumbering& numbering, const Paths::Selection& selection,
    std::span<const unsigned char> bytes, const std::optional<std::string>& outputKind)
{
    selection.Revalidate(true);
    PublicationState state = PublicationState::NotPublished;
    numbering.WithExportLock([&] { state = Publish(numbering, selection.Path(), bytes, outputKind); });
    return state;
}

PublicationState ZiverFileExport::Publish(ExportNumbering& numbering, const std::string& target,
    std::span<const unsigned char> bytes, const std::optional<std::string>& outputKind)
{
    Reservation reservation(numbering, target, bytes, outputKind);
    try {
        Paths::Atomic(target, bytes, ByteLimit, reservation.Hooks());
    } catch (...) {
        // A replacement of unknown outcome may have put the file in place: its numbers stay
        // reserved until someone can tell from the target.
        const bool mayExist = reservation.Made() && ReplacementUncertain();
        if (!mayExist && (reservation.Made() || numbering.ExportsMarks())) {
            numbering.CancelFileExport();
        }
        throw;
    }
    return FinishAccounting(numbering);
}

PublicationState ZiverFileExport::FinishAccounting(ExportNumbering& numbering)
{
    // The file is in place whatever happens here; an unsettled export stays reserved for later.
    try {
        return numbering.FinishExport() ? PublicationState::Published : PublicationState::Uncertain;
    } catch (const Orvane::Platform::IoError&) {
    } catch (const InvalidDataError&) {
    } catch (const TamselError&) {
    }
    return PublicationState::Uncertain;
}

}
