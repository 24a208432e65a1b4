// The cell group's item over QClipboard.
#include "sheets/clipboard/SheetCellsItem.h"

#include "appcore/sheets/SheetCellsFormat.h"

#include <QClipboard>
#include <QMimeData>

namespace Tamsel::SheetCellsItem {

namespace {

// Carries a cell group's bytes to and from the system clipboard under one application format: Set
// stores them as the only item, Read returns them, and both take the format name from the same
// string, converted once on first use.
const QString& ItemFormatName()
{
    static const QString name = QString::fromUtf8(
        SheetCellsFormat::ItemFormat.data(), static_cast<qsizetype>(SheetCellsFormat::ItemFormat.size()));
    return name;
}

}

void Set(QClipboard& clipboard, const std::string& bytes)
{
    auto* data = new QMimeData;
    data->setData(ItemFormatName(), QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
    // The clipboard takes ownership.
    clipboard.setMimeData(data);
}

std::optional<std::string> Read(const QClipboard& clipboard)
{
    const QMimeData* data = clipboard.mimeData();
    if (data == nullptr || !data->hasFormat(ItemFormatName())) {
        return std::nullopt;
    }
    const QByteArray bytes = data->data(ItemFormatName());
    // The size is passed along because the data may hold zero bytes, at which a C string copy
    // would stop.
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

}
