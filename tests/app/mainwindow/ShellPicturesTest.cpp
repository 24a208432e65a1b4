// Pictures and PDF pages dropped on the label and label files dropped on the window, with real drag
// events.
#include "InspectorFixture.h"

#include "appcore/pdf/PdfPages.h"
#include "canvas/CanvasScrollHost.h"
#include "support/PdfPageFixtures.h"
#include "toolkit/scrolling/UScroll.h"

#include <QApplication>
#include <QDropEvent>
#include <QImage>
#include <QMimeData>
#include <QUrl>

#include <chrono>
#include <filesystem>
#include <fstream>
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

    std::string Pdf(const std::string& name, const std::vector<PdfPageFixtures::PageSize>& pages) const
    {
        const std::string path = files.Path(name);
        PdfPageFixtures::WriteCairoPdf(path, pages);
        return path;
    }

    // Waits until the window has no action running.
    void WaitIdle() const
    {
        ASSERT_TRUE(QTest::qWaitFor([this] { return !shell->Busy(); }, 10000));
        Settle();
    }
};

// The page program replaced by one that never answers, for as long as the test runs.
class HangingPageProgram {
public:
    explicit HangingPageProgram(const TempFolder& folder)
    {
        const std::string program = folder.Path("hanging-pdf");
        std::ofstream(program) << "#!/bin/sh\nexec sleep 30\n";
        std::filesystem::permissions(program, std::filesystem::perms::owner_all);
        before_ = Tamsel::PdfPages::Use({program, std::chrono::milliseconds(20000)});
    }
    ~HangingPageProgram() { Tamsel::PdfPages::Use(before_); }
    HangingPageProgram(const HangingPageProgram&) = delete;
    HangingPageProgram& operator=(const HangingPageProgram&) = delete;

private:
    Tamsel::PdfPages::Settings before_;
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
    shell->Documents().OpenPath(LabelCopy());
    Settle();
    const std::string picture = Picture("Логотип.png");
    // The left panel, below its title.
    QWidget* title = Element::Element(*shell, "editor.left.data.title");
    ASSERT_NE(title, nullptr);
    const QPoint onTheLayers = title->mapTo(shell.get(), QPoint(20, title->height() + 40));
    QWidget* workspace = Element::Element(*shell, "editor.workspace.scroll");
    ASSERT_FALSE(QRect(workspace->mapTo(shell.get(), QPoint()), workspace->size()).contains(onTheLayers));
    EXPECT_FALSE(DropAt(picture, onTheLayers)) << "a picture is offered to the canvas only";

    const std::string other = files.Path("Кефир.ov");
    std::filesystem::copy_file(LabelCopy(), other);
    ASSERT_TRUE(DropAt(other, onTheLayers));
    // A copy of the open label's file: which sources it takes is asked first.
    Answer(*shell, "ziver-copy-sources", "empty");
    const auto& target = shell->Author().Document()->Target();
    ASSERT_TRUE(target);
    EXPECT_EQ(std::filesystem::path(target->Path()).filename(), "Кефир.ov") << "the dropped label opened";
    EXPECT_FALSE(DropAt(files.Path("Нет такого.ov"), onTheLayers)) << "nor a label file that is not there";
}

TEST_F(ShellPicturesTest, AOnePagePdfDroppedOnTheCanvasIsInsertedAsItsPage)
{
    Start("mm");
    const std::size_t before = shell->Author().Elements().size();
    ASSERT_TRUE(DropAt(Pdf("Инструкция.pdf", {{200, 100}}), OnCanvasAt({22, 18})));
    WaitIdle();
    ASSERT_EQ(shell->Author().Elements().size(), before + 1) << shell->ErrorText().toStdString();
    const auto& added = shell->Author().Selection()[0];
    EXPECT_EQ(added["kind"], "image");
    EXPECT_EQ(added["name"], "Инструкция.pdf · 1");
    EXPECT_EQ(added["imageMime"], "image/png");
    EXPECT_NEAR(added["xMM"].get<double>() + added["widthMM"].get<double>() / 2, 22, 0.5);
    EXPECT_NEAR(added["yMM"].get<double>() + added["heightMM"].get<double>() / 2, 18, 0.5);
    EXPECT_NEAR(added["widthMM"].get<double>() / added["heightMM"].get<double>(), 2, 0.01);
    EXPECT_TRUE(shell->Author().Document()->Dirty());
}

TEST_F(ShellPicturesTest, AFileNamedPdfThatIsNoneInsertsNothingAndSaysSo)
{
    Start("mm");
    const std::size_t before = shell->Author().Elements().size();
    const std::string path = files.Path("Счёт.pdf");
    std::ofstream(path) << "not a pdf at all";
    ASSERT_TRUE(DropAt(path, OnCanvasAt({20, 15})));
    WaitIdle();
    EXPECT_EQ(shell->Author().Elements().size(), before);
    EXPECT_EQ(shell->ErrorText(), QStringLiteral("Файл не является PDF."));
}

TEST_F(ShellPicturesTest, QuittingStopsAPdfStepThatHangsWithinTwoSecondsAndSilently)
{
    Start("mm");
    const HangingPageProgram hanging(files);
    ASSERT_TRUE(DropAt(Pdf("Большой.pdf", {{595, 842}}), OnCanvasAt({20, 15})));
    ASSERT_TRUE(shell->Busy());
    QWidget* line = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        line = Element::Element(*shell, "editor.status.pdf-wait");
        return line != nullptr && line->isVisible();
    }, 2000)) << "the busy line shows once the step takes long";
    EXPECT_FALSE(Element::Element(*shell, "editor.status")->isVisible());

    const auto started = std::chrono::steady_clock::now();
    QCoro::Task<> quitting = shell->RequestQuit();
    ASSERT_NE(WaitForWindow(*shell, "document-dirty"), nullptr) << "the step stopped, the quit goes on and asks";
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(2));
    EXPECT_FALSE(shell->Busy());
    EXPECT_TRUE(shell->ErrorText().isEmpty()) << shell->ErrorText().toStdString();
    EXPECT_FALSE(line->isVisible());
    Answer(*shell, "document-dirty", "discard");
    EXPECT_TRUE(QTest::qWaitFor([this] { return !shell->isVisible(); }, 2000));
}

TEST_F(ShellPicturesTest, AThreePagePdfAsksForThePageFirst)
{
    Start("mm");
    const std::size_t before = shell->Author().Elements().size();
    const std::string path = Pdf("Каталог.pdf", {{200, 100}, {100, 200}, {200, 100}});

    ASSERT_TRUE(DropAt(path, OnCanvasAt({20, 15})));
    QWidget* chooser = WaitForWindow(*shell, "pdf-page");
    ASSERT_NE(chooser, nullptr);
    QTest::keyClick(chooser, Qt::Key_Escape);
    WaitIdle();
    EXPECT_EQ(shell->Author().Elements().size(), before) << "cancelled: nothing inserted";
    EXPECT_TRUE(shell->ErrorText().isEmpty());

    ASSERT_TRUE(DropAt(path, OnCanvasAt({20, 15})));
    chooser = WaitForWindow(*shell, "pdf-page");
    ASSERT_NE(chooser, nullptr);
    Click(Element::Button(*chooser, "pdf-page.page.2"));
    Click(Element::Button(*chooser, "pdf-page.import"));
    WaitIdle();
    ASSERT_EQ(shell->Author().Elements().size(), before + 1) << shell->ErrorText().toStdString();
    const auto& added = shell->Author().Selection()[0];
    EXPECT_EQ(added["name"], "Каталог.pdf · 2");
    EXPECT_NEAR(added["heightMM"].get<double>() / added["widthMM"].get<double>(), 2, 0.01) << "the tall page";
}

TEST_F(ShellPicturesTest, APdfRewrittenWhileItsPageIsChosenInsertsNothing)
{
    Start("mm");
    const std::size_t before = shell->Author().Elements().size();
    const std::string path = Pdf("Накладная.pdf", {{200, 100}, {200, 100}});
    ASSERT_TRUE(DropAt(path, OnCanvasAt({20, 15})));
    QWidget* chooser = WaitForWindow(*shell, "pdf-page");
    ASSERT_NE(chooser, nullptr);
    PdfPageFixtures::WriteCairoPdf(path, {{300, 100}, {300, 100}});
    Click(Element::Button(*chooser, "pdf-page.import"));
    WaitIdle();
    EXPECT_EQ(shell->Author().Elements().size(), before);
    EXPECT_EQ(shell->ErrorText(), QStringLiteral("PDF изменился во время выбора страницы"));
}

}
