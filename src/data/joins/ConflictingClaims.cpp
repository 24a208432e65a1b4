// Whether the claims on one barcode contradict each other.
#include "data/joins/ConflictingClaims.h"

#include "core/text/InvariantCase.h"
#include "data/joins/JoinValue.h"
#include "data/joins/PackedCards.h"

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <string>
#include <unordered_map>

namespace Tamsel::Joins {
namespace {

// Name groups joined through the links they share.
class GroupUnion {
public:
    // Each group starts as its own parent, that is, as a set of one.
    explicit GroupUnion(std::size_t count)
        : parent_(count)
    {
        std::iota(parent_.begin(), parent_.end(), std::size_t{0});
    }
    std::size_t Root(std::size_t group)
    {
        while (parent_[group] != group) {
            // Points the group at its grandparent on the way up, which shortens later walks
            // without changing the root.
            parent_[group] = parent_[parent_[group]];
            group = parent_[group];
        }
        return group;
    }
    // For groups already joined this writes the root's own index back, so repeated links do no
    // harm.
    void Join(std::size_t a, std::size_t b) { parent_[Root(a)] = Root(b); }

private:
    std::vector<std::size_t> parent_;
};

// Checks each claim against the product merged from those before it, which takes one comparison
// per claim while they agree. Only on a misfit are the single claims searched for a pair to show.
std::optional<ClaimConflict> FirstDisagreement(const std::vector<const BarcodeClaim*>& claims)
{
    // Copied only once a claim adds to the first.
    std::optional<Variant> filled;
    for (const BarcodeClaim* claim : claims) {
        const Variant& merged = filled ? *filled : claims.front()->Product;
        if (!Fits(merged, claim->Product, false)) {
            for (const BarcodeClaim* earlier : claims) {
                if (!Fits(earlier->Product, claim->Product, false)) {
                    return ClaimConflict{earlier, claim};
                }
            }
            // The claim may contradict only what the others add up to and no single one of them;
            // the first claim then stands for the rest.
            return ClaimConflict{claims.front(), claim};
        }
        if (!(merged == claim->Product)) {
            filled = Fill(merged, claim->Product);
        }
    }
    return std::nullopt;
}

}

std::optional<ClaimConflict> ConflictingClaims(const std::vector<const BarcodeClaim*>& claims)
{
    if (claims.empty()) {
        return std::nullopt;
    }
    if (auto disagreement = FirstDisagreement(claims)) {
        return disagreement;
    }
    const bool named = std::any_of(claims.begin(), claims.end(), [](const BarcodeClaim* claim) {
        return !claim->Product.Name.empty();
    });
    // Without names there is nothing left to tie together, and agreement on the other values is
    // already established.
    if (!named) {
        return std::nullopt;
    }
    // Claims grouped by name (trimmed, ignoring case), groups in order of first appearance.
    std::vector<const BarcodeClaim*> firstOfGroup;
    // SIZE_MAX marks a claim without a name: it forms no group, and its article and cards link
    // nothing.
    std::vector<std::size_t> groupOfClaim(claims.size(), SIZE_MAX);
    std::unordered_map<std::string, std::size_t> groupOfName;
    for (std::size_t i = 0; i < claims.size(); ++i) {
        const std::string& name = claims[i]->Product.Name;
        if (name.empty()) {
            continue;
        }
        const auto [group, added] = groupOfName.try_emplace(
            Orvane::Core::InvariantCase::Fold(Trimmed(name)), firstOfGroup.size());
        if (added) {
            firstOfGroup.push_back(claims[i]);
        }
        groupOfClaim[i] = group->second;
    }
    if (firstOfGroup.size() < 2) {
        return std::nullopt;
    }
    // Union-find over the shared articles and cards gives the connected set of repeated passes
    // in one walk: a barcode on many rows of different names stays linear.
    GroupUnion groups(firstOfGroup.size());
    std::unordered_map<std::string, std::size_t> groupOfLink;
    // The first group to bring a text holds it, and each later group with the same text is joined
    // to that holder.
    const auto link = [&](std::string text, std::size_t group) {
        const auto [holder, added] = groupOfLink.try_emplace(std::move(text), group);
        if (!added) {
            groups.Join(group, holder->second);
        }
    };
    for (std::size_t i = 0; i < claims.size(); ++i) {
        if (groupOfClaim[i] == SIZE_MAX) {
            continue;
        }
        const Variant& product = claims[i]->Product;
        if (!product.Sku.empty()) {
            // The prefix and separator keep an article from linking with a card of the same value
            // under another header.
            link("SKU\x1f" + Orvane::Core::InvariantCase::Upper(Trimmed(product.Sku)), groupOfClaim[i]);
        }
        // Each card is a link of its own, so one card in common is enough to tie two names.
        for (const auto& [header, value] : Cards(product.Card)) {
            link(header + '\x1f' + Orvane::Core::InvariantCase::Upper(value), groupOfClaim[i]);
        }
    }
    // Links carry over: if names A and B share an article and B and C share a card, all three have
    // one root and there is no conflict. If C shares nothing, the first claims of A and C are
    // returned.
    const std::size_t connected = groups.Root(0);
    for (std::size_t group = 1; group < firstOfGroup.size(); ++group) {
        if (groups.Root(group) != connected) {
            return ClaimConflict{firstOfGroup.front(), firstOfGroup[group]};
        }
    }
    return std::nullopt;
}

}
