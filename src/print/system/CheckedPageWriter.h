// The step order, page checks and row count that every system page writer keeps the same way.
#pragma once

#include "print/system/SystemPageWriter.h"

#include <cstdint>

namespace Orvane::Print {

// Checks each step and then hands it to the format's own step; any throw, the checks' or the
// format's, leaves the writer failed, and every later step throws "RASTER_WRITE".
class CheckedPageWriter : public SystemPageWriter {
public:
    void StartPage(const SystemPageGeometry& page) final;
    void WriteRows(const unsigned char* bgra, std::int32_t rows, std::int32_t stride) final;
    void EndPage() final;
    void Finish() final;

protected:
    virtual void BeginPage(const SystemPageGeometry& page) = 0;
    // Rows already checked to lie within the page, at least one, of PixelWidth pixels each.
    virtual void PutRows(const unsigned char* bgra, std::int32_t rows, std::int32_t stride) = 0;
    virtual void CompletePage() = 0;
    virtual void CompleteDocument() = 0;

private:
    enum class State { BetweenPages, InPage, Finished, Failed };

    template <typename Step> void Run(Step&& step);

    State state_ = State::BetweenPages;
    std::int32_t pixelWidth_ = 0;
    std::int32_t rowsLeft_ = 0;
};

}
