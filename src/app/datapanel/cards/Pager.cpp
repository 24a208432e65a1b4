// A pager row: the previous control, the position in the middle and the next control.
#include "datapanel/cards/Pager.h"

#include <QHBoxLayout>
#include <QWidget>

namespace Tamsel {

QWidget* Pager(QWidget* previous, QWidget* middle, QWidget* next)
{
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    layout->addStretch();
    layout->addWidget(previous);
    layout->addWidget(middle, 0, Qt::AlignVCenter);
    layout->addWidget(next);
    layout->addStretch();
    return row;
}

}
