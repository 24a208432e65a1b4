// The page chooser over real files and the real page service: a PDF written by Qt's PDF writer
// shows its pages' thumbnails, and a file that does not read shows every page damaged.
#include "PdfPageSelectionFixture.h"

#include <QPainter>
#include <QPdfWriter>

#include <algorithm>

namespace PdfPageSelectionTests {

using PdfPageSelectionFilesTest = PdfPageSelectionFixture;

// Pages of A6 in portrait, each with a bar across its top.
std::string WriteChooserPdf(const TempFolder& folder, int pageCount)
{
    const std::string path = folder.Path("Этикетки.pdf");
    QPdfWriter writer(QString::fromStdString(path));
    writer.setPageSize(QPageSize(QPageSize::A6));
    writer.setPageMargins(QMarginsF());
    QPainter painter(&writer);
    for (int page = 0; page < pageCount; ++page) {
        if (page > 0) {
            writer.newPage();
        }
        painter.fillRect(QRect(0, 0, writer.width(), writer.height() / 8), Qt::black);
    }
    painter.end();
    return path;
}

TEST_F(PdfPageSelectionFilesTest, ThePagesOfARealFileShowTheirThumbnails)
{
    file = Tamsel::Paths::Selection(WriteChooserPdf(folder, 3), false);
    ShowTask task;
    Tamsel::DialogWindow* dialog = OpenChooser(task, 3, {}, PdfPageSelection::Renderer {});
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Выберите страницу — Этикетки.pdf"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return PicturedPages(*dialog) == std::set<std::int32_t> {1, 2, 3}; }, 20000))
        << Banner(*dialog).value_or("").toStdString();
    const QImage& picture = Tile(*dialog, 2)->Picture();
    EXPECT_EQ(std::max(picture.width(), picture.height()), 180);
    EXPECT_GT(picture.height(), picture.width()) << "a portrait page";
    // The page's own drawing, not a placeholder: the bar at the top, nothing under it.
    const QColor bar = picture.pixelColor(picture.width() / 2, 2);
    EXPECT_EQ(bar.alpha(), 255);
    EXPECT_LT(bar.lightness(), 32);
    EXPECT_NE(picture.pixelColor(picture.width() / 2, picture.height() - 3), bar);
    EXPECT_EQ(Banner(*dialog), std::nullopt);

    QWidget* third = Button(*dialog, "pdf-page.page.3");
    QTest::mouseDClick(third, Qt::LeftButton, {}, third->rect().center());
    EXPECT_EQ(Result(task), 3);
}

TEST_F(PdfPageSelectionFilesTest, AFileThatNoLongerReadsShowsItsPagesDamaged)
{
    file = Tamsel::Paths::Selection(folder.Write("Сломанный.pdf", "%PDF-1.7\nэто не PDF\n"), false);
    ShowTask task;
    Tamsel::DialogWindow* dialog = OpenChooser(task, 2, {}, PdfPageSelection::Renderer {});
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Tile(*dialog, 1)->DamagedShown() && Tile(*dialog, 2)->DamagedShown(); }, 20000));
    EXPECT_EQ(Banner(*dialog), QStringLiteral("Страницы 1, 2 повреждены, их нельзя импортировать."));
    const QString tip = Tile(*dialog, 1)->Button().toolTip();
    EXPECT_TRUE(tip.contains(QRegularExpression(QStringLiteral("[А-Яа-я]")))) << tip.toStdString();
    EXPECT_FALSE(Import(*dialog).isEnabled());
    Press(*dialog, Qt::Key_Return);
    Settle();
    EXPECT_FALSE(task.isReady());
    ClickCentre(Button(*dialog, "pdf-page.cancel"));
    EXPECT_EQ(Result(task), std::nullopt);
}

}
