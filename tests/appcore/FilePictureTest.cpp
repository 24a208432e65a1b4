// The preview picture a saved label carries: the longer side always 1024 pixels, whatever the
// label's size or shape, on a transparent background.
#include "appcore/scenes/FilePicture.h"
#include "appcore/scenes/SceneBuilder.h"
#include "core/json/Json.h"
#include "core/text/Base64.h"
#include "support/Files.h"
#include "support/ShippedPolicy.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// Named, not anonymous: the test program is compiled in batches.
namespace FilePictureTests {

Orvane::Core::Json LabelOfSize(double widthMm, double heightMm)
{
    auto document = Orvane::Core::Json::parse(TestSupport::ReadFile(
        (std::filesystem::path(ZQ_TEST_DATA_DIR).parent_path().parent_path() / "core/data/documents/valid-label.json")
            .string()));
    document["ziver"]["widthMM"] = widthMm;
    document["ziver"]["heightMM"] = heightMm;
    return document;
}

std::pair<std::uint32_t, std::uint32_t> PictureSize(const std::vector<unsigned char>& png)
{
    const auto at = [&png](std::size_t offset) {
        return (std::uint32_t(png.at(offset)) << 24) | (std::uint32_t(png.at(offset + 1)) << 16)
            | (std::uint32_t(png.at(offset + 2)) << 8) | std::uint32_t(png.at(offset + 3));
    };
    return {at(16), at(20)};
}

TEST(FilePicture, TheLongerSideIsAlways1024PixelsAndTheShorterOneKeepsTheShape)
{
    TestSupport::InstallShippedPolicy();
    const struct {
        double widthMm;
        double heightMm;
        std::uint32_t width;
        std::uint32_t height;
    } rows[] = {
        {58, 40, 1024, 706},
        {20, 80, 256, 1024},
        // Beyond the exports' highest resolution: scaled all the same.
        {3, 2, 1024, 683},
        {1000, 1, 1024, 1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::to_string(row.widthMm) + " x " + std::to_string(row.heightMm));
        const auto scene = Tamsel::SceneBuilder::Build(
            std::make_shared<const Orvane::Core::Json>(LabelOfSize(row.widthMm, row.heightMm)), nullptr);
        const std::vector<unsigned char> png = Tamsel::FilePicture::Png(*scene);
        ASSERT_GT(png.size(), 24u);
        EXPECT_EQ(std::string(png.begin() + 1, png.begin() + 4), "PNG");
        EXPECT_EQ(PictureSize(png), std::make_pair(row.width, row.height));
        // Colour type 6: the alpha channel is kept, so what the label leaves empty stays clear.
        EXPECT_EQ(png.at(25), 6);
        EXPECT_EQ(Orvane::Core::Base64::Decode(Tamsel::FilePicture::Base64(*scene)), png);
    }
}

}
