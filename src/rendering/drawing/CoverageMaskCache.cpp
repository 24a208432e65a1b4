// A bounded, thread-safe store of the coverage masks that Cairo computed for fills, by outline and transform.
#include "rendering/drawing/CoverageMaskCache.h"

#include <cstring>
#include <span>

namespace Orvane::Rendering {

namespace {

    // What an entry costs beyond its pixels, its outline and the cache's own bookkeeping: the mask's
    // and the outline's records.
    constexpr std::size_t RecordsOverhead = 128;

    // Compares bytes, not values: 0.0 and -0.0 differ, while a NaN equals a NaN with the same
    // bits. The sizes must match before memcmp, which reads a's length from both, and empty spans
    // skip it because their data may be null.
    template <typename T>
    bool SameBits(std::span<const T> a, std::span<const T> b) noexcept
    {
        return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size_bytes()) == 0);
    }

    bool SameOutline(const Geometry::Path& a, const Geometry::Path& b) noexcept
    {
        // One shared path object matches without reading its points. Otherwise the fill rule
        // counts too, since the same points can cover different pixels under another rule.
        return &a == &b
            || (a.GetFillRule() == b.GetFillRule() && SameBits<Geometry::PathVerb>(a.Verbs(), b.Verbs())
                && SameBits<Geometry::PointF>(a.Points(), b.Points()));
    }

    // FNV-1a over the bytes, eight at a time.
    class BitHash {
    public:
        void Add(const void* data, std::size_t size) noexcept
        {
            const auto* bytes = static_cast<const unsigned char*>(data);
            // A block of 20 bytes is mixed as two words and then four single bytes. The memcpy
            // lets the data start at any alignment.
            for (; size >= sizeof(std::uint64_t); size -= sizeof(std::uint64_t), bytes += sizeof(std::uint64_t)) {
                std::uint64_t word;
                std::memcpy(&word, bytes, sizeof word);
                Mix(word);
            }
            for (; size > 0; --size, ++bytes) {
                Mix(*bytes);
            }
        }
        // Multiplication carries bits only upwards, so the shift folds the high bits back into the
        // low ones.
        std::size_t Value() const noexcept { return static_cast<std::size_t>(value_ ^ (value_ >> 29)); }

    private:
        void Mix(std::uint64_t word) noexcept { value_ = (value_ ^ word) * 0x100000001b3ULL; }

        std::uint64_t value_ = 0xcbf29ce484222325ULL;
    };

    std::size_t OutlineCost(const Geometry::Path* outline) noexcept
    {
        // A clip without an outline passes null here and costs nothing.
        return outline == nullptr
            ? 0
            : outline->Points().size() * sizeof(Geometry::PointF) + outline->Verbs().size() * sizeof(Geometry::PathVerb);
    }

    // The clip's outline is counted with every entry, though entries of one draw share it.
    std::size_t BytesOf(const CoverageMaskKey& key, const CoverageMask& mask) noexcept
    {
        // The key must hold a clip, even when that clip has no outline. With 4096 coverage bytes
        // and no clip outline, the entry costs 4096 + 128 plus the fill outline's points and
        // verbs.
        return mask.Coverage.size() + OutlineCost(key.Outline.get()) + OutlineCost(key.Clip->Outline.get())
            + RecordsOverhead;
    }


    bool SameBits(const cairo_matrix_t& a, const cairo_matrix_t& b) noexcept
    {
        return std::memcmp(&a, &b, sizeof a) == 0;
    }

    bool SameBits(double a, double b) noexcept { return std::memcmp(&a, &b, sizeof a) == 0; }

    bool SameClip(const CoverageClip& a, const CoverageClip& b) noexcept
    {
        if (&a == &b) {
            return true;
        }
        // Once the boxes agree, both clips must have an outline or both lack one, so the
        // dereferences below never meet null.
        if (a.Left != b.Left || a.Top != b.Top || a.Right != b.Right || a.Bottom != b.Bottom
            || (a.Outline == nullptr) != (b.Outline == nullptr)) {
            return false;
        }
        // Without an outline the matrix and tolerance narrow nothing, so differences in them are
        // ignored.
        return a.Outline == nullptr
            || (SameBits(a.Matrix, b.Matrix) && SameBits(a.Tolerance, b.Tolerance) && SameOutline(*a.Outline, *b.Outline));
    }

    void AddOutline(BitHash& hash, const Geometry::Path& outline) noexcept
    {
        const Geometry::FillRule rule = outline.GetFillRule();
        hash.Add(&rule, sizeof rule);
        hash.Add(outline.Verbs().data(), outline.Verbs().size() * sizeof(Geometry::PathVerb));
        hash.Add(outline.Points().data(), outline.Points().size() * sizeof(Geometry::PointF));
    }

}

bool operator==(const CoverageMaskKey& a, const CoverageMaskKey& b) noexcept
{
    // The fixed-size fields come first and the fill outline last, because its comparison grows
    // with the path.
    return SameBits(a.Matrix, b.Matrix) && SameBits(a.Tolerance, b.Tolerance) && a.Antialias == b.Antialias
        && a.SurfaceWidth == b.SurfaceWidth && a.SurfaceHeight == b.SurfaceHeight && SameClip(*a.Clip, *b.Clip)
        && SameOutline(*a.Outline, *b.Outline);
}

std::size_t CoverageMaskCache::KeyHash::operator()(const CoverageMaskKey& key) const noexcept
{
    // Members are added one by one, since hashing the whole key would take in pointer values and
    // padding, and equal keys could then hash differently. Keys that differ only in the clip's
    // outline collide here and are told apart by operator==.
    BitHash hash;
    hash.Add(&key.Matrix, sizeof key.Matrix);
    hash.Add(&key.Tolerance, sizeof key.Tolerance);
    hash.Add(&key.Antialias, sizeof key.Antialias);
    hash.Add(&key.SurfaceWidth, sizeof key.SurfaceWidth);
    hash.Add(&key.SurfaceHeight, sizeof key.SurfaceHeight);
    // The clip is the same for most keys: its box tells them apart well enough.
    const std::int64_t clipBox[] = {key.Clip->Left, key.Clip->Top, key.Clip->Right, key.Clip->Bottom};
    hash.Add(clipBox, sizeof clipBox);
    AddOutline(hash, *key.Outline);
    return hash.Value();
}

CoverageMaskCache::CoverageMaskCache(std::size_t maxBytes, std::size_t maxSightings)
    : masks_(maxBytes)
    , maxSightings_(maxSightings)
{
}

std::shared_ptr<const CoverageMask> CoverageMaskCache::Find(const CoverageMaskKey& key)
{
    return masks_.Find(key);
}

bool CoverageMaskCache::SeenBefore(const CoverageMaskKey& key)
{
    // Hashing walks the whole outline, so it is done before the lock is taken.
    const std::size_t hash = KeyHash{}(key);
    const std::lock_guard lock(sightingsMutex_);
    if (sightings_.contains(hash)) {
        return true;
    }
    // With a limit of 2, noting A and B and then C clears the first two and keeps C alone, so A
    // counts as new again. A hash already present returns earlier and never triggers the clearing.
    if (sightings_.size() >= maxSightings_) {
        sightings_.clear();
    }
    sightings_.insert(hash);
    return false;
}

void CoverageMaskCache::Insert(CoverageMaskKey key, std::shared_ptr<const CoverageMask> mask)
{
    // The size is taken while mask still owns its pixels, before the move below. The mask must not
    // be null.
    const std::size_t bytes = BytesOf(key, *mask);
    // When another thread made the same mask meanwhile, either is right.
    masks_.StoreNew(key, std::move(mask), bytes);
}

std::size_t CoverageMaskCache::Entries() const
{
    return masks_.Count();
}

std::size_t CoverageMaskCache::Bytes() const
{
    // Counts the masks' entries only; the hashes noted by SeenBefore are limited by number
    // instead.
    return masks_.Bytes();
}

std::size_t CoverageMaskCache::BudgetBytes() const noexcept
{
    return masks_.BudgetBytes();
}

}
