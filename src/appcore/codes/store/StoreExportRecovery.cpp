// Exports left open by a crash, judged at start by the files beside them: published ones count as
// used, those whose own staging file is still there go back, and the rest are the caller's to finish.
#include "appcore/codes/store/HonestCodeStore.h"

#include "appcore/codes/store/StoreRecords.h"
#include "core/services/TamselError.h"
#include "platform/IoError.h"

#include <algorithm>
#include <exception>

namespace Tamsel {

namespace {

bool PublishedSomewhere(const HonestCodeStore::ExportReservation& reservation)
{
    return HonestCodeStore::MatchesFile(reservation.File, reservation.Digest)
        || std::any_of(reservation.RetryFiles.begin(), reservation.RetryFiles.end(),
            [&](const std::string& path) { return HonestCodeStore::MatchesFile(path, reservation.Digest); });
}

}

std::vector<HonestCodeStore::ExportReservation> HonestCodeStore::RecoverExports(
    const std::function<void(const std::string&)>& onError) const
{
    return WithLock([&] {
        std::vector<ExportReservation> undecided;
        // The reservation stays as it is for the next start.
        const auto report = [&onError](const ExportReservation& reservation, const std::exception& failure) {
            if (onError) {
                onError(reservation.File + " — " + failure.what());
            }
        };
        const auto content = ReadForChange();
        PruneReplays(*content);
        // Each settlement writes the store itself, so the loop walks what was there at the start.
        for (const auto& [id, reservation] : content->Exports) {
            try {
                if (!reservation.Returning) {
                    if (PublishedSomewhere(reservation)) {
                        FinishExport(id);
                        continue;
                    }
                    if (!reservation.RetryFiles.empty() || !HasUnpublishedStage(reservation)) {
                        undecided.push_back(reservation);
                        continue;
                    }
                }
                auto current = ReadForChange();
                const auto found = current->Exports.find(id);
                if (found != current->Exports.end()) {
                    const ExportReservation returned = found->second;
                    ReturnExport(current, returned, nullptr);
                }
            } catch (const Orvane::Platform::IoError& failure) {
                report(reservation, failure);
            } catch (const InvalidDataError& failure) {
                report(reservation, failure);
            } catch (const TamselError& failure) {
                report(reservation, failure);
            }
        }
        return undecided;
    });
}

}
