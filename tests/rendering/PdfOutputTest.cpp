// Output by format name and the application's PDF environment in the private data root.
#include "PdfTestSupport.h"

#include "documents/paths/Paths.h"
#include "rendering/pdf/OutputDispatch.h"
#include "rendering/pdf/OutputFormats.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <regex>

namespace {

using namespace SceneDrawingTestScenes;
using Orvane::Rendering::OutputDispatch;

// A 58 × 40 mm label with one box.
std::unique_ptr<Tamsel::Scene> BoxLabel()
{
    return MakeScene({.WidthPt = 58 * Mm,
        .HeightPt = 40 * Mm,
        .Paths = {Fill("box", RectSvg(10, 10, 30, 20))},
        .Order = {"box"}});
}

TEST(PdfOutput, FormatNamesAreComparedExactly)
{
    PdfTestSupport::Workspace workspace;
    const auto scene = BoxLabel();
    const auto bytes = [&](std::string_view format) {
        return PdfTestSupport::Text(OutputDispatch::Bytes(*scene, format, 203, workspace.Factory()));
    };
    // The PNG signature is eight bytes and the JPEG start is three. A hex escape ends at the first
    // character that is no hex digit, so \x89 stops before the P.
    EXPECT_EQ(bytes("png").substr(0, 8), "\x89PNG\r\n\x1a\n");
    EXPECT_EQ(bytes("jpeg").substr(0, 3), "\xff\xd8\xff");
    EXPECT_NE(bytes("svg").find("<svg"), std::string::npos);
    const std::string pdf = bytes("pdf");
    EXPECT_EQ(PdfTestSupport::Open({pdf.begin(), pdf.end()}).Pages(), 1);
    // Near misses of accepted names: other letter case, another common name, a trailing space,
    // nothing at all. A lookup that folded case or trimmed its input would let one of them
    // through.
    for (const std::string_view refused : {"PNG", "Pdf", "jpg", "JPEG", "svg ", ""}) {
        SCOPED_TRACE(refused);
        try {
            bytes(refused);
            FAIL() << "no error";
        } catch (const Tamsel::InvalidDataError& error) {
            EXPECT_STREQ(error.what(), "Неподдерживаемый формат");
        }
    }
    EXPECT_EQ(workspace.FilesLeft(), 0u);
}

// The private data root of this test program, set before anything asks for it.
const std::string& DataHome()
{
    // Both statics are initialised once, in this order, on the first call, so the folder exists
    // before its path goes into the variable. The 1 makes setenv replace a value inherited from
    // the shell.
    static const TempFolder folder;
    static const bool set = [] {
        setenv("XDG_DATA_HOME", folder.Path().c_str(), 1);
        return true;
    }();
    static_cast<void>(set);
    return folder.Path();
}

TEST(PdfOutput, TheEnvironmentHandsOutNewPathsInTheRuntimeTemporaryFolder)
{
    const std::string temporary = DataHome() + "/Ziver Quorin/runtime/temp";
    // Created no deeper than this, so that the check of the temporary folder below shows the
    // environment made the rest.
    std::filesystem::create_directories(DataHome() + "/Ziver Quorin");
    Tamsel::OutputFormats::PdfEnvironment environment;
    const std::string first = environment.PrepareTemporaryPath();
    const std::string second = environment.PrepareTemporaryPath();
    EXPECT_EQ(std::filesystem::path(first).parent_path().string(), temporary);
    EXPECT_TRUE(std::regex_match(std::filesystem::path(first).filename().string(), std::regex("pdf-[0-9a-f]{32}\\.tmp")))
        << first;
    EXPECT_NE(first, second);
    EXPECT_TRUE(std::filesystem::is_directory(temporary));
    EXPECT_FALSE(std::filesystem::exists(first));

    const auto scene = BoxLabel();
    const Tamsel::Scene* const scenes[] = {scene.get(), scene.get()};
    const std::vector<unsigned char> pdf = Tamsel::OutputFormats::PDF(scenes);
    EXPECT_EQ(PdfTestSupport::Open(pdf).Pages(), 2);
    // The two prepared paths were never opened, and the PDF run has deleted its own file, so
    // nothing may remain.
    EXPECT_TRUE(std::filesystem::is_empty(temporary));
}

TEST(PdfOutput, ATemporaryFolderBehindALinkIsRefused)
{
    const std::string runtime = DataHome() + "/Ziver Quorin/runtime";
    std::filesystem::create_directories(runtime);
    // The data root is shared by the tests of this program, and a link cannot be created where a
    // folder already stands.
    std::filesystem::remove_all(runtime + "/temp");
    const TempFolder elsewhere;
    std::filesystem::create_directory_symlink(elsewhere.Path(), runtime + "/temp");
    Tamsel::OutputFormats::PdfEnvironment environment;
    // The environment is constructed outside the lambda, so the code can come only from preparing
    // the path.
    EXPECT_EQ(PdfTestSupport::CodeOf([&] { environment.PrepareTemporaryPath(); }), "SYMLINK_REFUSED");
    // This removes the link itself, not the folder behind it, so that another test finds no link
    // in the shared root.
    std::filesystem::remove(runtime + "/temp");
}

}
