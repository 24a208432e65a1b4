// Pictures dropped on the label and label files dropped on the window, with real drag events.
#include "InspectorFixture.h"

#include "canvas/CanvasScrollHost.h"
#include "toolkit/controls/UScroll.h"

#include <QApplication>
#include <QDropEvent>
#include <QImage>
#include <QMimeData>
#include <QUrl>

#include <filesystem>
#include <memory>

namespace {

class ShellPicturesTest : public InspectorFixture {
protected:
    // A drag of the file entering the window at the point, then its drop there when the window
    // offered a copy (Qt delivers a drop only after an accepted enter); whether it was offered.
    bool DropAt(const std::string& path, QPoint at)
    {
        QMimeData payload;
        payload.setUrls({QUrl::fromLocalFile(QString::fromStdString(path))});
        QDragEnterEvent enter(at, Qt::CopyAction, &payload, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(shell.get(), &enter);
        if (!enter.isAccepted()) {
            return false;
        }
        QDropEvent drop(QPointF(at), Qt::CopyAction, &payload, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(shell.get(), &drop);
        Settle();
        return true;
    }

    QPoint OnCanvasAt(const Orvane::Core::MmPoint& mm) const
    {
        auto& canvas = shell->Canvas();
        return canvas.mapTo(shell.get(), canvas.ToScreen(mm.x, mm.y).toPoint());
    }

    std::string Picture(const std::string& name) const
    {
        QImage picture(40, 20, QImage::Format_RGB32);
        picture.fill(Qt::darkGreen);
        const std::string path = files.Path(name);
        EXPECT_TRUE(picture.save(QString::fromStdString(path), "PNG"));
        return path;
    }
};

TEST_F(ShellPicturesTest, APictureDroppedOnTheCanvasLandsCentredOnTheDropPoint)
{
    Start("mm");
    const std::size_t before = shell->Author().Elements().size();
    ASSERT_TRUE(DropAt(Picture("Логотип.png"), OnCanvasAt({20, 15})));
    ASSERT_EQ(shell->Author().Elements().size(), before + 1);
    const auto& added = shell->Author().Selection()[0];
    EXPECT_EQ(added["kind"], "image");
    EXPECT_EQ(added["imageMime"], "image/png");
    EXPECT_NEAR(added["xMM"].get<double>() + added["widthMM"].get<double>() / 2, 20, 0.5);
    EXPECT_NEAR(added["yMM"].get<double>() + added["heightMM"].get<double>() / 2, 15, 0.5);
    EXPECT_NEAR(added["widthMM"].get<double>() / added["heightMM"].get<double>(), 2, 0.01) << "in its proportions";
}

TEST_F(ShellPicturesTest, OnlyALabelFileIsTakenOutsideTheCanvas)
{
    shell = Shell();
    shell->OpenPath(LabelCopy());
    Settle();
    const std::string picture = Picture("Логотип.png");
    // The left panel, below its title.
    QWidget* title = Element::Element(*shell, "editor.left.title");
    ASSERT_NE(title, nullptr);
    const QPoint onTheLayers = title->mapTo(shell.get(), QPoint(20, title->height() + 40));
    QWidget* workspace = Element::Element(*shell, "editor.workspace.scroll");
    ASSERT_FALSE(QRect(workspace->mapTo(shell.get(), QPoint()), workspace->size()).contains(onTheLayers));
    EXPECT_FALSE(DropAt(picture, onTheLayers)) << "a picture is offered to the canvas only";

    const std::string other = files.Path("Кефир.ov");
    std::filesystem::copy_file(LabelCopy(), other);
    ASSERT_TRUE(DropAt(other, onTheLayers));
    const auto& target = shell->Author().Document()->Target();
    ASSERT_TRUE(target);
    EXPECT_EQ(std::filesystem::path(target->Path()).filename(), "Кефир.ov") << "the dropped label opened";
    EXPECT_FALSE(DropAt(files.Path("Нет такого.ov"), onTheLayers)) << "nor a label file that is not there";
}

}
