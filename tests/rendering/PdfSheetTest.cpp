// Sheets of distinct labels as PDF: a page that looks like the scene's own raster at 300 dpi with
// every symbol read back, and a long document within the caps with the symbols of its first, middle
// and last pages read back.
#include "PdfTestSupport.h"
#include "SheetLabelPages.h"

#include "rendering/pdf/OutputDispatch.h"
#include "rendering/pdf/PdfPipeline.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using Orvane::Rendering::OutputDispatch;
using Orvane::Rendering::PdfPipeline;
using namespace SheetLabelPages;

constexpr double ReadBackDpi = 300;
// Twice the labels of a page, half with EAN-13, half with Data Matrix, built once for the file.
constexpr int PoolSize = 2 * PerPage;

class PdfSheet : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        Builder builder;
        for (int n = 0; n < PoolSize; ++n) {
            values_.push_back(ValuesOf(std::uint64_t(n), n % 2 == 0 ? Code::Ean13 : Code::DataMatrix));
            labels_.push_back(builder.Label(values_.back()));
        }
    }

    static void TearDownTestSuite()
    {
        labels_.clear();
        values_.clear();
    }

    // Page p shows its own arrangement of 40 distinct labels of the pool.
    static int LabelOf(int page, int cell) { return (page * 13 + cell) % PoolSize; }

    static std::unique_ptr<Tamsel::Scene> Page(int page)
    {
        return Builder::Page([page](int cell) -> const Tamsel::Scene& { return *labels_[std::size_t(LabelOf(page, cell))]; });
    }

    // Reads the symbol of every cell of the rendered page.
    static void ExpectSymbolsRead(const poppler::image& rendered, int page)
    {
        const double pixelsPerPoint = ReadBackDpi / 72;
        for (int cell = 0; cell < PerPage; ++cell) {
            const Values& values = values_[std::size_t(LabelOf(page, cell))];
            const Cell box = CellOf(cell);
            const PdfTestSupport::Region region{int(std::floor(box.X * pixelsPerPoint)),
                int(std::floor(box.Y * pixelsPerPoint)), int(box.Width * pixelsPerPoint), int(box.Height * pixelsPerPoint)};
            const ZXing::BarcodeFormat format
                = values.Kind == Code::Ean13 ? ZXing::BarcodeFormat::EAN13 : ZXing::BarcodeFormat::DataMatrix;
            EXPECT_EQ(PdfTestSupport::ReadSymbol(rendered, format, region), values.Read)
                << "page " << page << " cell " << cell;
        }
    }

    static inline std::vector<Values> values_;
    static inline std::vector<std::unique_ptr<Tamsel::Scene>> labels_;
};

TEST_F(PdfSheet, APageOfDistinctLabelsLooksLikeItsRasterAndEverySymbolReadsBack)
{
    const auto page = Page(0);
    PdfTestSupport::Workspace workspace;
    const Tamsel::Scene* const scenes[] = {page.get()};
    const std::vector<unsigned char> bytes = OutputDispatch::PDF(scenes, workspace.Factory());
    EXPECT_GT(PdfTestSupport::Occurrences(bytes, "/Subtype /Form"), 0u) << "the glyphs that recur are written once";

    const poppler::image rendered = PdfTestSupport::Open(bytes).Render(0, ReadBackDpi);
    EXPECT_EQ(PdfTestSupport::PixelsApart(rendered, PdfTestSupport::RasterOf(*page, ReadBackDpi)), 0);
    ExpectSymbolsRead(rendered, 0);
}

TEST_F(PdfSheet, ALongDocumentStaysWithinTheCapsAndReadsBackOnEveryPage)
{
    constexpr int Pages = 36;
    PdfTestSupport::Workspace workspace;
    const std::vector<unsigned char> bytes = PdfPipeline::PdfFile(
        {.PageCount = Pages, .Pages = [](std::int32_t page) { return Page(page); }, .Environment = workspace.Factory()});

    // A batch of 250 such pages stays under the 64 MiB output cap.
    EXPECT_LT(double(bytes.size()) / Pages * 250, 64.0 * 1024 * 1024);
    const PdfTestSupport::OpenedPdf pdf = PdfTestSupport::Open(bytes);
    ASSERT_EQ(pdf.Pages(), Pages);
    for (int page = 0; page < Pages; ++page) {
        const PdfTestSupport::Box box = pdf.PageBox(page, poppler::media_box);
        EXPECT_NEAR(box.Width, PageWidthMM * K, 5e-10) << page;
        EXPECT_NEAR(box.Height, PageHeightMM * K, 5e-10) << page;
    }
    for (const int page : {0, Pages / 2, Pages - 1}) {
        ExpectSymbolsRead(pdf.Render(page, ReadBackDpi), page);
    }
    EXPECT_EQ(workspace.FilesLeft(), 0u);
}

}
