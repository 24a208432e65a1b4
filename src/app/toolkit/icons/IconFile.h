// Reading one icon file, never more than the compiler accepts plus one byte.
#pragma once

#include <QByteArray>

#include <filesystem>

namespace Tamsel {

// The file's bytes, at most IconCompiler::ByteLimit + 1 of them: enough for the compiler to
// refuse a larger file, which is never read whole. Fails with the platform's IoError.
QByteArray ReadIconFile(const std::filesystem::path& path);

}
