// The pool section's own life: the station made and kept, the binding to a workspace, local mode,
// and the frame every change of the section runs in.
#include "appcore/codes/store/HonestCodeStore.h"

#include "appcore/codes/store/StoreRecords.h"
#include "appcore/pool/WorkspaceFailure.h"
#include "core/json/ValueRules.h"
#include "core/text/Base64.h"
#include "core/text/GuidText.h"

#include <algorithm>

namespace Tamsel {
namespace {

using Orvane::Core::Json;

// Base64url with or without "=" padding, and decodable as PoolDigest decodes it.
bool Base64UrlSalt(std::string_view salt)
{
    // Without any "=" find_first_of gives npos, and substr then takes the whole salt.
    const std::string_view digits = salt.substr(0, salt.find_first_of('='));
    const bool urlAlphabet = std::ranges::all_of(digits, [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
    });
    // At least one digit is needed, and after the digits come at most two "=" and nothing else.
    if (digits.empty() || !urlAlphabet || salt.size() - digits.size() > 2
        || salt.find_first_not_of('=', digits.size()) != std::string_view::npos) {
        return false;
    }
    std::string standard(digits);
    std::ranges::replace(standard, '-', '+');
    std::ranges::replace(standard, '_', '/');
    standard.append((4 - standard.size() % 4) % 4, '=');
    // The padding must be complete or absent: 22 digits pass alone or with two "=", but not with
    // one, since 23 is neither 22 nor 24.
    return (salt.size() == digits.size() || salt.size() == standard.size()) && Orvane::Core::Base64::IsValid(standard);
}

const Json* SectionMember(const Json& section, std::string_view name)
{
    const auto found = section.find(name);
    return found == section.end() ? nullptr : &*found;
}

// False for an absent member and for one of another type, so callers need no check of their own
// before comparing.
bool SameText(const Json& section, std::string_view name, std::string_view text)
{
    const Json* member = SectionMember(section, name);
    return member != nullptr && member->is_string() && member->get_ref<const std::string&>() == text;
}

}

// Gives the queue inside the section itself, so pushing to the result changes the section. An
// absent or null member becomes an empty array; a member of another type is handed back as it is.
Json& HonestCodeStore::Queue(Json& section, std::string_view name)
{
    Json& queue = section[std::string(name)];
    if (queue.is_null()) {
        queue = Json::array();
    }
    return queue;
}

namespace {

// The station the section keeps for the machine; empty when it keeps none.
std::string KeptStation(const std::optional<Json>& pool, std::string_view machine)
{
    // A section kept for another machine counts as having no station, so a store carried over to a
    // new machine gets a station of its own.
    if (!pool || !pool->is_object() || !SameText(*pool, "machine", machine)) {
        return {};
    }
    const Json* station = SectionMember(*pool, "station");
    return station != nullptr && station->is_string() ? station->get<std::string>() : std::string();
}

// Whether the section is bound and active at the workspace's epoch already; the failures of a binding
// that cannot be made.
bool BindingHolds(const HonestCodeStore::Data& content, std::string_view station, const Json& workspace)
{
    // Checked before the workspace, so a moved station is reported as such even when the answer is
    // unusable too.
    if (!content.Pool || !content.Pool->is_object() || !SameText(*content.Pool, "station", station)) {
        throw WorkspaceFailure("STATION_MOVED");
    }
    if (!workspace.is_object()) {
        throw WorkspaceFailure("INVALID_RESPONSE");
    }
    const std::string id = Orvane::Core::ValueRules::S(workspace, "id");
    const std::string salt = Orvane::Core::ValueRules::S(workspace, "salt");
    const Json* epoch = SectionMember(workspace, "epoch");
    // An unsigned epoch above the largest signed 64-bit number is refused, because reading it as
    // signed further down would turn it negative.
    if (!Base64UrlSalt(salt) || epoch == nullptr || !epoch->is_number_integer()
        || (epoch->is_number_unsigned() && epoch->get<std::uint64_t>() > std::uint64_t(INT64_MAX))) {
        throw WorkspaceFailure("INVALID_RESPONSE");
    }
    const Json& section = *content.Pool;
    const Json* bound = SectionMember(section, "workspace");
    const bool named = bound != nullptr && !bound->is_null();
    // A new salt counts as a changed workspace even under the same id, since digests made with the
    // old one would match nothing.
    if (named && (!SameText(section, "workspace", id) || !SameText(section, "salt", salt))) {
        throw WorkspaceFailure("WORKSPACE_CHANGED");
    }
    const Json* boundEpoch = SectionMember(section, "epoch");
    // A differing epoch or an inactive section is no failure: the answer is false, and BindPool
    // then binds the section again.
    return content.Pooled() && named && boundEpoch != nullptr && boundEpoch->is_number_integer()
        && boundEpoch->get<std::int64_t>() == epoch->get<std::int64_t>();
}

}

// Gives the station kept for this machine or makes a new one. With moved set, the kept one is
// passed over and a new one is made in any case.
std::string HonestCodeStore::PoolStation(std::string_view machine, bool moved) const
{
    return WithLock([&] {
        // Asked before every request: the shared content answers unless a station is to be made.
        if (std::string kept = moved ? std::string() : KeptStation(ReadQuery()->Pool, machine); !kept.empty()) {
            return kept;
        }
        auto content = ReadForChange();
        if (!content->Pool || !content->Pool->is_object()) {
            content->Pool = Json::object();
        }
        Json& section = *content->Pool;
        const Json* station = SectionMember(section, "station");
        // The same question as in KeptStation, put to the content that is about to be changed.
        if (!moved && SameText(section, "machine", machine) && station != nullptr && station->is_string()
            && !station->get_ref<const std::string&>().empty()) {
            return station->get<std::string>();
        }
        // A new station starts with empty queues: pending jobs and unsent operations of the old
        // one are dropped here, not carried over.
        std::string made = Orvane::Core::GuidText::New();
        section["station"] = made;
        section["machine"] = machine;
        section["pending"] = Json::array();
        section["unsent"] = Json::array();
        section["adopted"] = false;
        // What the old station held from the pool is no longer this station's.
        for (Product& product : content->Products) {
            const auto fromPool = [](const Entry& entry) { return entry.Pool == "taken" || entry.Pool == "returning"; };
            // Free codes from the pool must go before the loop below clears the marks; in the
            // other order they would stay behind looking like the store's own. Printed and
            // reserved ones are kept and only lose their tie to the pool.
            product.Codes.RemoveIf([&](const std::string&, const Entry& entry) { return fromPool(entry) && entry.State == "free"; });
            for (auto& [key, entry] : product.Codes) {
                if (fromPool(entry)) {
                    entry.Pool.clear();
                    entry.PoolJob.clear();
                }
            }
        }
        Write(content, false);
        return made;
    });
}

// Only the active flag changes. The station, the workspace, the queues and the codes' pool states
// stay, and BindPool sets the flag again later.
void HonestCodeStore::PoolLocalFallback() const
{
    WithLock([&] {
        auto content = ReadForChange();
        if (content->Pooled()) {
            (*content->Pool)["active"] = false;
            Write(content, false);
        }
    });
}

bool HonestCodeStore::Pooled() const
{
    return WithLock([&] { return ReadQuery()->Pooled(); });
}

// Hands out a copy, so the caller can go on using it after the lock is released and later writes
// do not show in it.
std::optional<Json> HonestCodeStore::PoolSnapshot() const
{
    return WithLock([&]() -> std::optional<Json> {
        const auto content = ReadQuery();
        if (!content->Pool) {
            return std::nullopt;
        }
        return *content->Pool;
    });
}

// Changes the given content in place and leaves the writing to the caller, who learns from the
// result whether there is anything to write. A binding that cannot be made throws before the first
// change.
bool HonestCodeStore::BindPool(Data& content, std::string_view station, const Json& workspace)
{
    if (BindingHolds(content, station, workspace)) {
        return false;
    }
    Json& section = *content.Pool;
    section["active"] = true;
    section["workspace"] = Orvane::Core::ValueRules::S(workspace, "id");
    section["salt"] = Orvane::Core::ValueRules::S(workspace, "salt");
    // BindingHolds has already made sure that the epoch is there and fits a signed 64-bit number,
    // so neither at nor get fails here.
    section["epoch"] = workspace.at("epoch").get<std::int64_t>();
    section["adopted"] = false;
    for (Product& product : content.Products) {
        for (auto& [key, entry] : product.Codes) {
            // Only free codes without a pool state are marked for the pool. Binding again at a new
            // epoch therefore leaves taken and returning ones alone.
            if (!entry.Test && !entry.Conflict && entry.State == "free" && entry.Pool.empty()) {
                entry.Pool = "out";
            }
        }
    }
    return true;
}

void HonestCodeStore::BindPool(std::string_view station, const Json& workspace) const
{
    WithLock([&] {
        // Bound already at every cycle but the first: nothing to copy.
        if (BindingHolds(*ReadQuery(), station, workspace)) {
            return;
        }
        auto content = ReadForChange();
        // The overload asks BindingHolds once more, this time on the copy, and returns false if
        // there is nothing to change.
        if (BindPool(*content, station, workspace)) {
            Write(content, false);
        }
    });
}

// Runs a change on a copy of the content under the lock. If the change returns false or throws,
// nothing is written, which methods such as StorePoolJob rely on to give up halfway.
void HonestCodeStore::PoolWrite(std::string_view station, const PoolChange& change, const PoolDue& due) const
{
    WithLock([&] {
        const auto query = ReadQuery();
        // The station is compared first, so a caller that still holds an old station neither
        // changes the queues of the new one nor causes a copy.
        if (!query->Pool || !query->Pool->is_object() || !SameText(*query->Pool, "station", station)) {
            throw WorkspaceFailure("STATION_MOVED");
        }
        // The copy of the whole content is made only for a change that is due.
        if (due && !due(*query, *query->Pool)) {
            return;
        }
        auto content = ReadForChange();
        // The section passed in is a part of the content passed in, so a change must not replace
        // content.Pool while it still uses the section.
        if (change(*content, *content->Pool)) {
            Write(content, false);
        }
    });
}

// For changes that need nothing but the section: only that part is copied up front, where
// PoolWrite copies the whole content.
void HonestCodeStore::PoolEdit(std::string_view station, const std::function<bool(Json&)>& change) const
{
    WithLock([&] {
        const auto query = ReadQuery();
        if (!query->Pool || !query->Pool->is_object() || !SameText(*query->Pool, "station", station)) {
            throw WorkspaceFailure("STATION_MOVED");
        }
        // The section is edited apart; the content is copied only to take a changed one.
        Json edited = *query->Pool;
        // On false the edited section is thrown away, even if the change altered it before
        // answering.
        if (!change(edited)) {
            return;
        }
        auto content = ReadForChange();
        // Replaces the whole section. Nothing is lost by it, because the lock has been held since
        // the section was read.
        content->Pool = std::move(edited);
        Write(content, false);
    });
}

}
