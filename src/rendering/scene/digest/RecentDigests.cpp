// The digests of the last few scene bodies, so that a label built again unchanged is not hashed again.
#include "rendering/scene/digest/RecentDigests.h"

#include "rendering/scene/digest/RenderingRows.h"
#include "rendering/scene/model/SceneSizes.h"

#include <algorithm>
#include <bit>
#include <cstdint>

namespace Orvane::Rendering {
namespace {

// Whether a and b are written as the same text; false may still be the same text (NaN payloads,
// two lists that only look alike), which costs a hash and nothing more.
bool SameText(bool a, bool b) { return a == b; }
bool SameText(std::int32_t a, std::int32_t b) { return a == b; }
bool SameText(std::uint32_t a, std::uint32_t b) { return a == b; }
// By bits: 0 and -0 are written differently.
bool SameText(float a, float b) { return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b); }
bool SameText(double a, double b) { return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b); }
bool SameText(const std::string& a, const std::string& b) { return a == b; }
bool SameText(const std::optional<std::string>& a, const std::optional<std::string>& b) { return a == b; }
// Paths made from the same numbers, or of different lengths, compare without keeping their text.
bool SameText(const Tamsel::ScenePathData& a, const Tamsel::ScenePathData& b) { return a == b; }
template <class Item>
bool SameText(const std::vector<Item>& a, const std::vector<Item>& b);
template <class Item>
bool SameText(const std::shared_ptr<const std::vector<Item>>& a, const std::shared_ptr<const std::vector<Item>>& b);

template <class Row>
    requires requires(const Row& row) { RenderingRows::ForEachMember([](std::string_view, const auto&) {}, row); }
bool SameText(const Row& a, const Row& b)
{
    bool same = true;
    RenderingRows::ForEachMember(
        [&same](std::string_view, const auto& x, const auto& y) { same = same && SameText(x, y); }, a, b);
    return same;
}

template <class Item>
bool SameText(const std::vector<Item>& a, const std::vector<Item>& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const Item& x, const Item& y) { return SameText(x, y); });
}

// A null list is written "null", an empty one "[]".
template <class Item>
bool SameText(const std::shared_ptr<const std::vector<Item>>& a, const std::shared_ptr<const std::vector<Item>>& b)
{
    if (a == b) {
        return true;
    }
    return a && b && SameText(*a, *b);
}

// The lists with what they hold; the other rows at about what their members take.
std::size_t HeldBytes(const SceneBody& body)
{
    constexpr std::size_t RowBytes = 200;
    std::size_t bytes = sizeof body + SceneSizes::Of(body.Paths) + SceneSizes::Of(body.Glyphs)
        + RowBytes * (body.TextStyles.size() + body.Images.size() + body.Order.size());
    if (body.Codes) {
        for (const Tamsel::BarcodeRecord& code : *body.Codes) {
            bytes += RowBytes + (code.Rects() ? code.Rects()->size() * sizeof(Tamsel::VectorRect) : 0);
        }
    }
    return bytes;
}

}

std::optional<Tamsel::DeferredDigest> RecentDigests::Find(const SceneBody& body)
{
    const auto found = entries_.Find([&body](const Entry& entry) { return SameText(entry.Body, body); });
    return found ? std::optional<Tamsel::DeferredDigest>(found->Digest) : std::nullopt;
}

void RecentDigests::Keep(const SceneBody& body, Tamsel::DeferredDigest digest)
{
    entries_.Keep(std::make_shared<const Entry>(Entry{body, std::move(digest)}), HeldBytes(body));
}

}
