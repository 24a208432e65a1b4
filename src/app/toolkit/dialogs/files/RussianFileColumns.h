// What Qt's file dialog lists of each file, as a Russian desktop shows it.
#pragma once

#include <QStyledItemDelegate>

namespace Tamsel {

// The size, type and date of the dialog's detail list as a Russian desktop shows them: Qt formats
// them with the system's locale, English in an environment without one, its units stay "KiB" and
// a folder is "Folder", untranslated.
class RussianFileColumns final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The text shown for an item of the dialog's file model.
    static QString Text(const QModelIndex& index);
    // "2 Б", "1,7 КБ", "12 МБ": units of 1024, one decimal below ten.
    static QString RussianSize(qint64 bytes);

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};

}
