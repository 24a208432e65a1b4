// The size, type and date of Qt's file dialog in Russian.
#include "toolkit/dialogs/files/RussianFileColumns.h"

#include <QDateTime>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QLocale>

#include <iterator>

namespace Tamsel {
namespace {

// The columns of QFileSystemModel.
constexpr int FileSizeColumn = 1;
constexpr int FileTypeColumn = 2;
constexpr int FileDateColumn = 3;

}

QString RussianFileColumns::RussianSize(qint64 bytes)
{
    // Each division by 1024 moves one unit on, and the last unit takes whatever is left. 1536
    // bytes become 1.5 after one step and read "1,5 КБ"; 10240 become 10 and read "10 КБ". Plain
    // bytes get no decimal.
    static const char* const units[] = {"Б", "КБ", "МБ", "ГБ", "ТБ"};
    double value = static_cast<double>(bytes);
    std::size_t unit = 0;
    while (value >= 1024 && unit + 1 < std::size(units)) {
        value /= 1024;
        ++unit;
    }
    const int decimals = unit > 0 && value < 10 ? 1 : 0;
    return QLocale(QLocale::Russian, QLocale::Russia).toString(value, 'f', decimals) + QLatin1Char(' ')
        + QString::fromUtf8(units[unit]);
}

QString RussianFileColumns::Text(const QModelIndex& index)
{
    // The path comes from the model, but size, date and the folder test are read from the file
    // itself. Folders show no size.
    const QFileInfo file(index.data(QFileSystemModel::FilePathRole).toString());
    switch (index.column()) {
    case FileSizeColumn:
        return file.isDir() ? QString() : RussianSize(file.size());
    case FileTypeColumn:
        return file.isDir() ? QStringLiteral("Папка") : index.data().toString();
    case FileDateColumn:
        return QLocale(QLocale::Russian, QLocale::Russia).toString(file.lastModified(), QLocale::ShortFormat);
    default:
        return index.data().toString();
    }
}

void RussianFileColumns::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    // Set after the base call, which fills the text from the model and would overwrite this one.
    option->text = Text(index);
}

}
