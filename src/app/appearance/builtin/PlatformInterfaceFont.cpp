// The font family every window of the program writes its interface texts in.
#include "appearance/builtin/PlatformInterfaceFont.h"

#include "rendering/text/ResourceFolder.h"

#include <QByteArray>
#include <QFontDatabase>
#include <QStringList>

#include <array>
#include <exception>
#include <string>
#include <vector>

namespace Tamsel {
namespace {

// The interface faces the build lays out in Resources; the text engine reads the same files.
constexpr std::array<const char*, 3> InterfaceFaceFiles = {"Inter-Regular.ttf", "Inter-Medium.ttf",
                                                           "Inter-SemiBold.ttf"};

QString LoadInterfaceFamily()
{
    const Orvane::Rendering::ResourceFolder resources(Orvane::Rendering::ResourceFolder::ProgramFolder());
    QString family;
    for (const char* fileName : InterfaceFaceFiles) {
        std::vector<unsigned char> bytes;
        try {
            bytes = resources.ReadBytes(fileName);
        } catch (const std::exception&) {
            // A face that is not delivered leaves the others (or the system's family) to draw with.
            continue;
        }
        const int id = QFontDatabase::addApplicationFontFromData(
            QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size())));
        const QStringList families = id < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(id);
        if (family.isEmpty() && !families.isEmpty()) {
            family = families.first();
        }
    }
    return family.isEmpty() ? QFontDatabase::systemFont(QFontDatabase::GeneralFont).family() : family;
}

}

const QString& PlatformInterfaceFont::Family(QFont::Weight /*weight*/, QFont::Style /*style*/)
{
    static const QString family = LoadInterfaceFamily();
    return family;
}

}
