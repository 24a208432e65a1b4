// The interface icons: small SVG files of a strict subset beside the program, one set per theme,
// compiled into filled outlines once and drawn fitted into any rectangle in the caller's brush.
#pragma once

#include "toolkit/icons/IconArtwork.h"
#include "toolkit/icons/IconMatrix.h"

#include <QBrush>
#include <QByteArray>
#include <QPainter>
#include <QRectF>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Tamsel {

class VectorIcons {
public:
    using Part = IconPart;
    using Artwork = IconArtwork;

    VectorIcons() = delete;

    // The artwork of one SVG document; see IconCompiler::Compile for its refusals. Not cached.
    static Artwork Compile(const QByteArray& bytes);

    // The icon `name` of the theme folder ("light" or "dark") of Resources/InterfaceIcons beside the
    // program, compiled once per process (IconCache). A file that cannot be read or compiled is
    // remembered in the fault log and shows as the empty artwork for the rest of the run. UI thread only.
    static const Artwork& Get(std::string_view theme, std::string_view name);

    // Compiles, for "light" then "dark", the icons start-up cannot do without, then every "*.svg"
    // at any depth below Resources/InterfaceIcons whose name does not begin with ".". Nothing is
    // cached; the first failure passes to the caller unchanged.
    static void ValidateResources();
    // The same over another icon folder (one with the theme folders in it).
    static void ValidateFolder(const std::filesystem::path& iconFolder);

    // The artwork's ink box centred in `target` and scaled uniformly to fit. Each part is filled
    // with `brush` at the part's own alpha, or, with `ownColors`, in its own colour.
    static void Draw(QPainter& painter, const Artwork& artwork, const QRectF& target, const QBrush& brush, bool ownColors = false);

    // The compiler's building blocks (IconNumbers.h).
    static double Number(std::optional<std::string_view> text);
    static std::vector<double> Numbers(std::string_view text);
    static IconMatrix Transform(std::optional<std::string_view> text);

    // The icons ValidateResources compiles first, in its order.
    static const std::vector<std::string>& RequiredIcons();
    // Resources/InterfaceIcons beside the program.
    static std::filesystem::path ProgramIconFolder();
};

}
