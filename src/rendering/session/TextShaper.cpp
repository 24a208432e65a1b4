// The application's owner of one rendering session, with the program's resource folder and fonts.
#include "rendering/session/TextShaper.h"

#include "rendering/scene/model/OperationBudget.h"
#include "rendering/text/FontconfigFontSource.h"
#include "rendering/text/FontFile.h"
#include "rendering/text/ResourceFolder.h"

#include <mutex>

namespace Tamsel {

using Orvane::Rendering::ResourceFolder;

TextShaper::TextShaper(std::int32_t batchSessions)
    : session_(ReadResourceBytes, SharedBuiltInFonts(), AcquireFontManager, CreateBudget, batchSessions)
{
}

std::vector<std::string> TextShaper::Families()
{
    return Orvane::Rendering::TextEngine::Families(*AcquireFontManager());
}

std::vector<Orvane::Rendering::TextEngine::FamilyFace> TextShaper::Faces(const std::string& family)
{
    return Orvane::Rendering::TextEngine::Faces(family, *AcquireFontManager());
}

std::vector<unsigned char> TextShaper::ReadResourceBytes(const std::string& fileName)
{
    return ResourceFolder(ResourceFolder::ProgramFolder()).ReadBytes(fileName);
}

std::string TextShaper::ReadResourceText(const std::string& relativePath)
{
    return ResourceFolder(ResourceFolder::ProgramFolder()).ReadText(relativePath);
}

std::shared_ptr<const Orvane::Rendering::SystemFontSource> TextShaper::AcquireFontManager()
{
    static const std::shared_ptr<const Orvane::Rendering::SystemFontSource> source =
        std::make_shared<const Orvane::Rendering::FontconfigFontSource>();
    return source;
}

std::unique_ptr<ITextBudget> TextShaper::CreateBudget()
{
    return std::make_unique<OperationBudget>();
}

std::shared_ptr<const Orvane::Rendering::TextEngine::BuiltInFonts> TextShaper::SharedBuiltInFonts()
{
    using Orvane::Rendering::FontFile;
    using Orvane::Rendering::TextEngine;
    // The fallback face alone is 16 MiB: a batch's worker shapers would otherwise each read, hash
    // and hold it. The files are held only by the engines' fonts, so they go with the last shaper.
    static std::mutex mutex;
    static std::weak_ptr<const FontFile> defaultFile;
    static std::weak_ptr<const FontFile> fallbackFile;
    const std::lock_guard lock(mutex);
    auto fonts = std::make_shared<TextEngine::BuiltInFonts>(
        TextEngine::BuiltInFonts{.Default = defaultFile.lock(), .Fallback = fallbackFile.lock()});
    if (!fonts->Default || !fonts->Fallback) {
        *fonts = *TextEngine::ReadBuiltInFonts(ReadResourceBytes, ReadResourceText);
        defaultFile = fonts->Default;
        fallbackFile = fonts->Fallback;
    }
    return fonts;
}

}
