// The texts of the per-user desktop files: shared-mime-info package, desktop entry, thumbnailer entry.
#include "appcore/host/desktop/DesktopEntries.h"

namespace Tamsel::DesktopEntries {

namespace {

// The escapes every string value of a desktop entry takes (the key file's own rules).
std::string StringValue(std::string_view text)
{
    std::string escaped;
    // One pass over the source, so the backslashes added here are not escaped a second time.
    for (const char c : text) {
        switch (c) {
        case '\\': escaped += "\\\\"; break;
        case '\n': escaped += "\\n"; break;
        case '\t': escaped += "\\t"; break;
        case '\r': escaped += "\\r"; break;
        default: escaped += c;
        }
    }
    return escaped;
}

// The arguments go into the XML as they are, so they must hold no markup characters such as & or
// <. The extension includes its dot: .ov gives the pattern *.ov, which does not match a name
// ending in .ovsheet.
std::string MimeType(std::string_view type, std::string_view comment, std::string_view extension)
{
    std::string text;
    text += "  <mime-type type=\"" + std::string(type) + "\">\n";
    text += "    <comment>" + std::string(comment) + "</comment>\n";
    text += "    <sub-class-of type=\"application/json\"/>\n";
    text += "    <glob pattern=\"*" + std::string(extension) + "\" case-sensitive=\"false\"/>\n";
    text += "  </mime-type>\n";
    return text;
}

}

std::string MimePackage()
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
        + MimeType(DocumentType, "Этикетка Ziver Quorin", ".ov")
        + MimeType(SheetType, "Лист этикеток Ziver Quorin", ".ovsheet") + "</mime-info>\n";
}

std::string ExecArgument(std::string_view path)
{
    std::string quoted = "\"";
    for (const char c : path) {
        // These four keep a special meaning inside double quotes, so each gets a backslash.
        if (c == '"' || c == '`' || c == '$' || c == '\\') {
            quoted += '\\';
        }
        // A lone % would be read as a field code.
        quoted += c == '%' ? std::string("%%") : std::string(1, c);
    }
    quoted += '"';
    // Doubles the backslashes just added, because a reader undoes the string escapes before the
    // quoting. A $ in the path thus ends as two backslashes and $, and a single backslash as four.
    return StringValue(quoted);
}

std::string IconFile(std::optional<int> size)
{
    if (!size) {
        return "scalable/apps/" + std::string(IconName) + ".svg";
    }
    // A size of 48 gives 48x48/apps/ziver-quorin.png.
    const std::string side = std::to_string(*size);
    return side + "x" + side + "/apps/" + std::string(IconName) + ".png";
}

std::vector<std::string> IconFiles()
{
    std::vector<std::string> files;
    for (const int size : IconSizes) {
        files.push_back(IconFile(size));
    }
    // The empty size selects the SVG branch of IconFile.
    files.push_back(IconFile(std::nullopt));
    return files;
}

std::string ApplicationEntry(const std::string& program, const std::optional<std::string>& icon)
{
    std::string text = "[Desktop Entry]\n"
                       "Type=Application\n"
                       "Name=Ziver Quorin\n"
                       "Comment=Оформление и печать этикеток для товаров\n";
    // The field code stays outside ExecArgument, which would double its % and turn it into plain
    // text.
    text += "Exec=" + ExecArgument(program) + " %f\n";
    // Without an icon the key is left out altogether, not written empty.
    if (icon) {
        text += "Icon=" + StringValue(*icon) + "\n";
    }
    text += "Terminal=false\n";
    text += "MimeType=" + std::string(DocumentType) + ";\n";
    text += "Categories=Office;\n";
    return text;
}

std::string ThumbnailerEntry(const std::string& thumbnailer)
{
    // TryExec takes a plain path, so it gets the string escapes alone; quotes would count as part
    // of the file name. Exec is a command line and needs both layers, with its field codes left
    // unquoted after the program.
    return "[Thumbnailer Entry]\n"
           "TryExec="
        + StringValue(thumbnailer) + "\nExec=" + ExecArgument(thumbnailer) + " %i %o %s\nMimeType="
        + std::string(DocumentType) + ";" + std::string(SheetType) + ";\n";
}

}
