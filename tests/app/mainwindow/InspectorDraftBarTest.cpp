// The typed-values bar puts its buttons beside the status text while there is room for them and
// 40 more, below it when the panel is narrower.
#include "mainwindow/inspector/InspectorDraftBar.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QHBoxLayout>

namespace {

TEST(InspectorDraftBar, TheButtonsStandBesideTheTextOrBelowIt)
{
    auto* status = new QWidget;
    status->setMinimumSize(20, 16);
    status->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Two buttons' worth, measured through its layout as the real group is.
    auto* group = new QWidget;
    auto* buttons = new QHBoxLayout(group);
    buttons->setContentsMargins(0, 0, 0, 0);
    auto* button = new QWidget;
    button->setFixedSize(200, 28);
    buttons->addWidget(button);
    Tamsel::InspectorDraftBar bar(status, group);
    struct Row {
        int width;
        bool stacked;
    };
    for (const Row row : {Row {240, false}, Row {239, true}, Row {400, false}, Row {150, true}}) {
        SCOPED_TRACE(row.width);
        bar.resize(row.width, 80);
        bar.show();
        QApplication::processEvents();
        EXPECT_EQ(bar.Stacked(), row.stacked);
        if (row.stacked) {
            EXPECT_GE(group->y(), status->geometry().bottom()) << "below the text";
            EXPECT_EQ(group->geometry().right(), bar.width() - 1) << "at the right end";
        } else {
            EXPECT_GT(group->x(), status->x()) << "beside the text";
        }
    }
}

}
