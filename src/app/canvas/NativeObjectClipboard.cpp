// The object clipboard over QClipboard.
#include "canvas/NativeObjectClipboard.h"

#include "core/services/TamselError.h"
#include "editor/ObjectClipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace Tamsel::NativeObjectClipboard {
namespace {

// Carries one block of bytes to and from the system clipboard under a single format name. Has,
// Read and Write all take the name from here, so a block that one puts there the others find. Read
// returns none for a missing format, but throws when the clipboard gives no answer or too much
// data.
const QString& ObjectFormatName()
{
    // Converted from UTF-8 on the first call and kept, so the returned reference stays valid.
    static const QString name = QString::fromUtf8(ObjectClipboard::Format.data(), ObjectClipboard::Format.size());
    return name;
}

}

bool Has()
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    const QMimeData* data = clipboard ? clipboard->mimeData() : nullptr;
    return !data || data->hasFormat(ObjectFormatName());
}

std::optional<std::string> Read()
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    const QMimeData* data = clipboard ? clipboard->mimeData() : nullptr;
    if (!data) {
        throw InvalidDataError(ServiceBusy);
    }
    if (!data->hasFormat(ObjectFormatName())) {
        return std::nullopt;
    }
    // Qt hands over the whole block at once: the limit is checked before any parsing.
    const QByteArray bytes = data->data(ObjectFormatName());
    if (bytes.isEmpty()) {
        throw InvalidDataError(ServiceBusy);
    }
    // A block of exactly ByteLimit bytes still passes.
    if (static_cast<std::size_t>(bytes.size()) > ObjectClipboard::ByteLimit) {
        throw InvalidDataError("Слишком много данных");
    }
    // The length is given explicitly, so zero bytes inside the block survive.
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

void Write(const std::string& bytes)
{
    auto* data = new QMimeData;
    data->setData(ObjectFormatName(), QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
    // The clipboard takes ownership.
    QGuiApplication::clipboard()->setMimeData(data);
}

}
