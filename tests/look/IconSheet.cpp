// Not a test: draws every shipped interface icon of both themes onto one sheet per theme, for
// looking at (build/look/icons-light.png, icons-dark.png: each icon at 16, 24 and 48 pixels on its
// theme's background, in the theme's icon colour, with its name; icons-large.png: a few icons of
// curves at 160 pixels, to judge their flattening; app-icon.png: the window icon at 256). With --app-icon <path> it also
// writes the window icon, the "ziver" icon in white on the program's colour, as PNG-in-ICO; with
// --desktop-icons <folder> the same icon for the desktop's hicolor theme, as PNG at each of its sizes
// and as SVG, into the folder's "<size>x<size>/apps" and "scalable/apps".
// Run: build/bin/look_icons [--app-icon resources/AppIcon.ico] [--desktop-icons resources/hicolor]
#include "appcore/host/desktop/DesktopEntries.h"
#include "toolkit/icons/VectorIcons.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QtEndian>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

using Tamsel::VectorIcons;

// The name is passed to VectorIcons::Get to pick the theme's artwork; the ink colours the icons
// and the caption colour their names.
struct Theme {
    const char* name;
    QColor background;
    QColor ink;
    QColor caption;
};

constexpr int Columns = 6;
constexpr int CellWidth = 200;
// The height is used up exactly: the 48 pixel icon spans 4 to 52 and the caption 52 to 64. A
// larger icon or font needs a taller cell.
constexpr int CellHeight = 64;

void DrawSheet(const Theme& theme, const std::vector<std::string>& names, const QString& path)
{
    // Rounds up so that a partly filled last row gets its space: 12 names give 17 / 6 = 2 rows, 13
    // give 18 / 6 = 3.
    const int rows = (static_cast<int>(names.size()) + Columns - 1) / Columns;
    QImage sheet(Columns * CellWidth, rows * CellHeight, QImage::Format_ARGB32_Premultiplied);
    sheet.fill(theme.background);
    QPainter painter(&sheet);
    QFont font = painter.font();
    font.setPixelSize(11);
    painter.setFont(font);
    for (std::size_t index = 0; index < names.size(); ++index) {
        // Fills row by row: index 8 goes to column 2 of row 1, at x = 400 and y = 64.
        const int x = static_cast<int>(index % Columns) * CellWidth;
        const int y = static_cast<int>(index / Columns) * CellHeight;
        const VectorIcons::Artwork& artwork = VectorIcons::Get(theme.name, names[index]);
        VectorIcons::Draw(painter, artwork, QRectF(x + 8, y + 8, 16, 16), theme.ink);
        VectorIcons::Draw(painter, artwork, QRectF(x + 32, y + 4, 24, 24), theme.ink);
        VectorIcons::Draw(painter, artwork, QRectF(x + 64, y + 4, 48, 48), theme.ink);
        painter.setPen(theme.caption);
        painter.drawText(QRectF(x + 4, y + 52, CellWidth - 8, 12), Qt::AlignLeft, QString::fromStdString(names[index]));
    }
    // Painting has to be finished before the image is saved.
    painter.end();
    sheet.save(path);
}

void DrawLarge(const QString& path)
{
    const std::vector<std::string> names {"settings", "refresh-dual", "ziver", "validation-success", "source-market"};
    // Each cell of 176 is the 160 pixel icon with 8 pixels on either side.
    QImage sheet(static_cast<int>(names.size()) * 176, 176, QImage::Format_ARGB32_Premultiplied);
    sheet.fill(Qt::white);
    QPainter painter(&sheet);
    for (std::size_t index = 0; index < names.size(); ++index) {
        VectorIcons::Draw(painter, VectorIcons::Get("light", names[index]), QRectF(static_cast<double>(index) * 176 + 8, 8, 160, 160),
            QColor(0x23, 0x37, 0x47));
    }
    painter.end();
    sheet.save(path);
}

// The window icon's design, as fractions of its side.
const QColor AppIconColour(0x2F, 0x4F, 0x6D);
// Both fractions serve the PNG and the SVG drawing, which keeps the two alike. At 256 the corner
// radius is 51.2 and the margin 46.08, leaving 163.84 for the icon.
constexpr double AppIconCorner = 0.2;
constexpr double AppIconMargin = 0.18;

QImage AppIconImage(int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, and the rounded square never covers the corners, so
    // they must be cleared first.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // Without this the default pen would draw an outline round the square.
    painter.setPen(Qt::NoPen);
    painter.setBrush(AppIconColour);
    painter.drawRoundedRect(QRectF(0, 0, size, size), size * AppIconCorner, size * AppIconCorner);
    const double margin = size * AppIconMargin;
    VectorIcons::Draw(painter, VectorIcons::Get("dark", "ziver"), QRectF(margin, margin, size - 2 * margin, size - 2 * margin), Qt::white);
    painter.end();
    return image;
}

// The same drawing as SVG: the icon's filled outlines placed as VectorIcons::Draw places them.
QByteArray AppIconSvg()
{
    constexpr int Side = 256;
    const VectorIcons::Artwork& artwork = VectorIcons::Get("dark", "ziver");
    const double inner = Side * (1 - 2 * AppIconMargin);
    // The smaller ratio fits the whole icon and keeps its proportions: an ink of 20 by 16 gives
    // min(8.192, 10.24) = 8.192.
    const double scale = std::min(inner / artwork.Ink.width(), inner / artwork.Ink.height());
    QString svg = QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%1\" height=\"%1\" viewBox=\"0 0 %1 %1\">\n")
                      .arg(Side);
    svg += QStringLiteral("  <rect width=\"%1\" height=\"%1\" rx=\"%2\" fill=\"%3\"/>\n")
               .arg(Side)
               .arg(Side * AppIconCorner)
               .arg(AppIconColour.name());
    // SVG applies these from right to left: the centre of the ink moves to the origin, is scaled
    // there, and then moves to the middle of the square at 128. In another order the scale would
    // shift the icon off centre.
    svg += QStringLiteral("  <g transform=\"translate(%1 %1) scale(%2) translate(%3 %4)\" fill=\"#ffffff\">\n")
               .arg(Side / 2.0)
               .arg(scale, 0, 'g', 10)
               .arg(-artwork.Ink.center().x(), 0, 'g', 10)
               .arg(-artwork.Ink.center().y(), 0, 'g', 10);
    for (const VectorIcons::Part& part : artwork.Parts) {
        // Only the top byte of the part's colour is used, as opacity: 0x80 gives 128 / 255 =
        // 0.502. The colour itself is the white of the group. The fill rule must go with the path,
        // since it decides which enclosed areas stay open.
        svg += QStringLiteral("    <path d=\"%1\" fill-opacity=\"%2\" fill-rule=\"%3\"/>\n")
                   .arg(QString::fromStdString(part.PathData))
                   .arg((part.Color >> 24) / 255.0, 0, 'g', 4)
                   .arg(part.EvenOdd ? QStringLiteral("evenodd") : QStringLiteral("nonzero"));
    }
    svg += QStringLiteral("  </g>\n</svg>\n");
    return svg.toUtf8();
}

QByteArray PngOfAppIcon(int size)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    // There is no file name whose ending could tell the format, so it is named here.
    AppIconImage(size).save(&buffer, "PNG");
    return png;
}

void WriteFile(const QString& path, const QByteArray& bytes)
{
    // QFile does not create folders, and paths such as "48x48/apps" may not exist yet.
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    // A write that stores fewer bytes than given counts as a failure too. It is reported on
    // stderr, and the run goes on with the next file.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    }
}

// The type named at the call sets the width of the field in the file, so it must be written out
// each time. Bytes go lowest first whatever the machine's order: a quint16 of 32 becomes 20 00 in
// hex.
template <typename T>
void Append(QByteArray& bytes, T value)
{
    const T little = qToLittleEndian(value);
    bytes.append(reinterpret_cast<const char*>(&little), sizeof(T));
}

// ICONDIR, one ICONDIRENTRY per size (0 stands for 256), then the PNG images.
void WriteAppIcon(const QString& path)
{
    const std::vector<int> sizes {16, 24, 32, 48, 256};
    std::vector<QByteArray> images;
    for (const int size : sizes) {
        images.push_back(PngOfAppIcon(size));
    }
    QByteArray ico;
    // The header: a reserved zero, type 1 for icons, and the number of images.
    Append<quint16>(ico, 0);
    Append<quint16>(ico, 1);
    Append<quint16>(ico, static_cast<quint16>(sizes.size()));
    // The images begin after the 6 byte header and five entries of 16 bytes, at 6 + 80 = 86. Each
    // further offset adds the size of the image before it, so the images must be appended in the
    // order of their entries.
    auto offset = static_cast<quint32>(6 + 16 * sizes.size());
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        // Width and height have one byte each, which cannot hold 256; the remainder turns it into
        // 0 and leaves the smaller sizes as they are.
        Append<quint8>(ico, static_cast<quint8>(sizes[i] % 256));
        Append<quint8>(ico, static_cast<quint8>(sizes[i] % 256));
        // No palette and a reserved byte, followed by one colour plane and 32 bits per pixel.
        Append<quint8>(ico, 0);
        Append<quint8>(ico, 0);
        Append<quint16>(ico, 1);
        Append<quint16>(ico, 32);
        Append<quint32>(ico, static_cast<quint32>(images[i].size()));
        Append<quint32>(ico, offset);
        offset += static_cast<quint32>(images[i].size());
    }
    for (const QByteArray& image : images) {
        ico.append(image);
    }
    WriteFile(path, ico);
}

// Each file at its place in the hicolor folder (DesktopEntries::IconFile), where the desktop
// registration takes it from.
void WriteDesktopIcons(const QString& folder)
{
    for (const int size : Tamsel::DesktopEntries::IconSizes) {
        WriteFile(folder + "/" + QString::fromStdString(Tamsel::DesktopEntries::IconFile(size)), PngOfAppIcon(size));
    }
    // Asking for the place without a size gives that of the scalable icon, which takes the SVG.
    WriteFile(folder + "/" + QString::fromStdString(Tamsel::DesktopEntries::IconFile(std::nullopt)), AppIconSvg());
}

}

int main(int argc, char** argv)
{
    // Qt picks its platform when the application object is built, so this must come first.
    // "offscreen" lets the program run without a display, and a value already set is respected.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QGuiApplication application(argc, argv);
    const std::filesystem::path icons = VectorIcons::ProgramIconFolder();
    // The order of a directory listing is unspecified; the set sorts the names, so the sheets keep
    // the same layout between runs. The names found under "light" are used for the dark sheet as
    // well.
    std::set<std::string> sorted;
    for (const auto& entry : std::filesystem::directory_iterator(icons / "light")) {
        sorted.insert(entry.path().stem().string());
    }
    const std::vector<std::string> names(sorted.begin(), sorted.end());
    const QString folder = QString::fromStdString(std::string(ZQ_LOOK_DIR));
    QDir().mkpath(folder);
    DrawSheet({"light", QColor(0xF5, 0xF6, 0xF8), QColor(0x23, 0x37, 0x47), QColor(0x47, 0x5B, 0x6B)}, names, folder + "/icons-light.png");
    DrawSheet({"dark", QColor(0x1E, 0x22, 0x28), QColor(0xBC, 0xC2, 0xCB), QColor(0x8A, 0x93, 0x9E)}, names, folder + "/icons-dark.png");
    DrawLarge(folder + "/icons-large.png");
    AppIconImage(256).save(folder + "/app-icon.png");
    // Options are read in pairs of name and path. The condition makes sure argv[i + 1] is an
    // argument, so a last option without its path is ignored, and an unknown name is skipped
    // together with the value after it.
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        if (option == "--app-icon") {
            WriteAppIcon(QString::fromLocal8Bit(argv[i + 1]));
        } else if (option == "--desktop-icons") {
            WriteDesktopIcons(QString::fromLocal8Bit(argv[i + 1]));
        }
    }
    std::printf("%zu icons drawn into %s\n", names.size(), qPrintable(folder));
    return 0;
}
