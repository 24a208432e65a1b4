// The application's owner of one rendering session, with the program's resource folder and fonts.
#include "rendering/session/TextShaper.h"

#include "rendering/scene/model/OperationBudget.h"
#include "rendering/text/FontconfigFontSource.h"
#include "rendering/text/ResourceFolder.h"

namespace Tamsel {

using Orvane::Rendering::ResourceFolder;

TextShaper::TextShaper()
    : session_(ReadResourceBytes, ReadResourceText, AcquireFontManager, CreateBudget)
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

}
