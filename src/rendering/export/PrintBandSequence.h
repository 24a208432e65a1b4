// The horizontal bands in which a sheet printer walks a page, top to bottom.
#pragma once

#include <cstdint>
#include <iterator>

namespace Orvane::Rendering {

struct PrintBand {
    std::int32_t FirstRow = 0;
    std::int32_t RowCount = 0;

    friend bool operator==(const PrintBand&, const PrintBand&) = default;
};

// A lazy sequence: the page size is checked when iteration begins, not when the sequence is made.
class PrintBandSequence {
public:
    static constexpr std::int32_t MaxWidth = 4'000'000;
    static constexpr std::int32_t MaxBandPixels = 4'000'000;
    static constexpr std::int32_t MaxBandRows = 512;

    class Iterator {
    public:
        using value_type = PrintBand;
        using difference_type = std::ptrdiff_t;

        Iterator() = default;

        PrintBand operator*() const noexcept;
        Iterator& operator++() noexcept;
        Iterator operator++(int) noexcept;
        bool operator==(std::default_sentinel_t) const noexcept { return row_ >= height_; }

    private:
        friend class PrintBandSequence;
        Iterator(std::int32_t height, std::int32_t rowsPerBand) noexcept
            : height_(height)
            , rowsPerBand_(rowsPerBand)
        {
        }

        std::int32_t height_ = 0;
        std::int32_t rowsPerBand_ = 1;
        std::int32_t row_ = 0;
    };

    PrintBandSequence(std::int32_t width, std::int32_t height) noexcept
        : width_(width)
        , height_(height)
    {
    }

    // "RASTER_CAP" (empty field) for a width below 1 or above 4,000,000 or a height below 1. Bands
    // have 4,000,000 / width rows (at least 1, at most 512); the last one has what is left.
    Iterator begin() const;
    std::default_sentinel_t end() const noexcept { return {}; }

private:
    std::int32_t width_;
    std::int32_t height_;
};

}
