// Shared helpers of the font tests: copies of the shipped resources, a Fontconfig
// configuration of known fonts, and a system font source whose answers the test sets.
#pragma once

#include "core/json/Json.h"
#include "support/Files.h"
#include "support/TempFolder.h"

#include "core/json/ValueRules.h"
#include "rendering/scene/model/OperationBudget.h"
#include "rendering/session/RenderingSession.h"
#include "rendering/text/FontconfigFontSource.h"
#include "rendering/text/ResourceFolder.h"
#include "rendering/text/TextEngine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace FontTests {

namespace fs = std::filesystem;
using Orvane::Rendering::SystemFontSource;
using Orvane::Rendering::SystemTypeface;
using Orvane::Rendering::TextEngine;

inline const fs::path ShippedResources = fs::path(ZQ_BIN_DIR) / "Resources";
inline const fs::path DejaVuFolder = "/usr/share/fonts/truetype/dejavu";
inline const fs::path InterFolder = "/usr/share/fonts/opentype/inter";

using TestSupport::ReadBytes;

inline void WriteFile(const fs::path& path, const std::vector<unsigned char>& bytes)
{
    std::ofstream stream(path, std::ios::binary | std::ios::trunc);
    stream.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline void WriteText(const fs::path& path, const std::string& text)
{
    WriteFile(path, {text.begin(), text.end()});
}

inline std::string FileHash(const fs::path& path)
{
    return Orvane::Core::ValueRules::Hash(ReadBytes(path));
}

// A program folder with a copy of the shipped Resources, free to damage.
class ProgramCopy {
public:
    ProgramCopy() { fs::copy(ShippedResources, Resources()); }

    fs::path Resources() const { return fs::path(folder_.Path()) / "Resources"; }
    Orvane::Rendering::ResourceFolder Reader() const { return Orvane::Rendering::ResourceFolder(folder_.Path()); }

private:
    TempFolder folder_;
};

// A Fontconfig configuration that lists only copies of the given font files, with its own cache.
class FontconfigFolder {
public:
    explicit FontconfigFolder(std::initializer_list<fs::path> fontFiles)
    {
        fs::create_directories(Fonts());
        for (const auto& file : fontFiles) {
            fs::copy_file(file, Fonts() / file.filename());
        }
        WriteText(ConfigFile(), "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n"
                                "<fontconfig>\n  <dir>"
                                    + Fonts().string() + "</dir>\n  <cachedir>" + (fs::path(folder_.Path()) / "cache").string()
                                    + "</cachedir>\n</fontconfig>\n");
    }

    fs::path Fonts() const { return fs::path(folder_.Path()) / "fonts"; }
    fs::path ConfigFile() const { return fs::path(folder_.Path()) / "fonts.conf"; }
    std::shared_ptr<const Orvane::Rendering::FontconfigFontSource> Source() const
    {
        return std::make_shared<const Orvane::Rendering::FontconfigFontSource>(ConfigFile());
    }

private:
    TempFolder folder_;
};

// The four DejaVu Sans styles and DejaVu Sans Mono (regular only).
inline FontconfigFolder DejaVuFonts()
{
    return FontconfigFolder{DejaVuFolder / "DejaVuSans.ttf", DejaVuFolder / "DejaVuSans-Bold.ttf",
                            DejaVuFolder / "DejaVuSans-Oblique.ttf", DejaVuFolder / "DejaVuSans-BoldOblique.ttf",
                            DejaVuFolder / "DejaVuSansMono.ttf"};
}

// A font source that answers exactly what the test put in it.
class FakeFontSource final : public SystemFontSource {
public:
    std::vector<std::string> families;
    std::map<std::string, std::vector<std::optional<SystemTypeface>>> styles;

    const std::vector<std::string>& FamilyNames() const override { return families; }
    const std::vector<std::optional<SystemTypeface>>& Styles(const std::string& family) const override
    {
        static const std::vector<std::optional<SystemTypeface>> None;
        const auto found = styles.find(family);
        return found == styles.end() ? None : found->second;
    }
};

inline TextEngine::FontSourceAccess Access(std::shared_ptr<const SystemFontSource> source)
{
    return [source] { return source; };
}

// A session whose engine reads its fonts from the folder; tests mostly use its engine.
inline std::unique_ptr<Orvane::Rendering::RenderingSession> MakeSession(
    const Orvane::Rendering::ResourceFolder& reader, std::shared_ptr<const SystemFontSource> source)
{
    return std::make_unique<Orvane::Rendering::RenderingSession>(
        [reader](const std::string& name) { return reader.ReadBytes(name); },
        [reader](const std::string& path) { return reader.ReadText(path); }, Access(std::move(source)),
        [] { return std::make_unique<Tamsel::OperationBudget>(); });
}

// A session over the shipped resources.
inline std::unique_ptr<Orvane::Rendering::RenderingSession> MakeSession(std::shared_ptr<const SystemFontSource> source)
{
    return MakeSession(Orvane::Rendering::ResourceFolder(fs::path(ZQ_BIN_DIR)), std::move(source));
}

// What the session's cache of that name holds now.
inline Orvane::Rendering::RenderingSession::CacheUse CacheUseOf(
    const Orvane::Rendering::RenderingSession& session, std::string_view name)
{
    const auto usage = session.Usage();
    const auto found = std::find_if(usage.begin(), usage.end(), [name](const auto& use) { return use.Name == name; });
    EXPECT_NE(found, usage.end()) << name;
    return found != usage.end() ? *found : Orvane::Rendering::RenderingSession::CacheUse{};
}

inline Orvane::Core::Json Element(const std::string& family, const std::string& face)
{
    return Orvane::Core::Json{{"fontFamily", family}, {"fontName", face}};
}

}
