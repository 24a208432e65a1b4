// Reading the program's icon, bounded and link-free.
#include "toolkit/icons/ProgramIcon.h"

#include "core/services/TamselError.h"
#include "documents/paths/Paths.h"
#include "rendering/text/ResourceFolder.h"

#include <QImage>
#include <QPixmap>

namespace Tamsel {
namespace {

// These two build the exceptions without throwing them; Bytes hands them to the bounded reader as
// callbacks.
std::exception_ptr TooLarge() { return std::make_exception_ptr(InvalidDataError("Слишком большой значок приложения")); }
std::exception_ptr NotAFile() { return std::make_exception_ptr(InvalidDataError("Вместо значка приложения обнаружена папка")); }

}

std::filesystem::path ProgramIcon::ProgramResources()
{
    return Orvane::Rendering::ResourceFolder::ProgramFolder() / "Resources";
}

std::vector<unsigned char> ProgramIcon::Bytes(const std::filesystem::path& resources)
{
    const std::string path = (resources / "AppIcon.ico").string();
    // The link check has to come before the read, or the file behind a link would already have
    // been opened.
    Paths::NoLinks(path);
    return *Paths::ReadBounded(path, MaxBytes, TooLarge, TooLarge, NotAFile, false);
}

QIcon ProgramIcon::Icon(const std::filesystem::path& resources)
{
    const std::vector<unsigned char> bytes = Bytes(resources);
    QImage image;
    // Qt recognises the format from the bytes themselves. The cast to int loses nothing for sizes
    // up to MaxBytes.
    if (!image.loadFromData(bytes.data(), static_cast<int>(bytes.size()))) {
        throw InvalidDataError("Значок приложения повреждён");
    }
    // QPixmap needs a running GUI application, so this cannot be called before one exists.
    return QIcon(QPixmap::fromImage(image));
}

}
