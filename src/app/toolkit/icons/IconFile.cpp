// Reading one icon file.
#include "toolkit/icons/IconFile.h"

#include "toolkit/icons/IconCompiler.h"

#include "platform/files/InputFile.h"

namespace Tamsel {

// Reads an icon file into a QByteArray that owns its copy of the bytes; the size is passed along,
// so a zero byte does not cut the data short.
QByteArray ReadIconFile(const std::filesystem::path& path)
{
    const std::string bytes = Orvane::Platform::InputFile::Open(path.string()).ReadAtMost(IconCompiler::ByteLimit + 1);
    return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

}
