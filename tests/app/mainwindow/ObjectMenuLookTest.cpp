// The canvas's context menus in each look: the object menu over a barcode with its variables, the
// same barcode locked, and the guide menu, saved as pictures when ZQ_LOOK_FOLDER names a folder.
#include "InspectorFixture.h"

#include "../LookSupport.h"
#include "appcore/fields/FieldMaking.h"
#include "canvas/PaperCanvas.h"

#include <QApplication>
#include <QMenu>
#include <QWindow>

namespace {

class ObjectMenuLookTest : public InspectorFixture, public ::testing::WithParamInterface<const char*> {
protected:
    QMenu* RightClick(double xMM, double yMM) const
    {
        const QPoint at = shell->Canvas().mapTo(shell.get(), shell->Canvas().ToScreen(xMM, yMM).toPoint());
        QTest::mousePress(shell->windowHandle(), Qt::RightButton, {}, at);
        QTest::mouseRelease(shell->windowHandle(), Qt::RightButton, {}, at);
        Settle();
        return qobject_cast<QMenu*>(QApplication::activePopupWidget());
    }

    void Look(QMenu* menu, const std::string& name) const
    {
        ASSERT_NE(menu, nullptr) << name;
        // Rows show the pointer's hover in their own colour: one row under it, as a person sees it.
        QTest::keyClick(menu, Qt::Key_Down);
        Settle();
        LookSupport::Look(*menu, QString::fromStdString(name + "-" + GetParam()));
        QTest::keyClick(menu, Qt::Key_Escape);
        ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activePopupWidget() == nullptr; }, 2000));
        Settle();
    }
};

TEST_P(ObjectMenuLookTest, TheObjectMenuOverABarcodeAndTheGuideMenu)
{
    Start("mm", GetParam());
    Json document = Orvane::Editor::EditorEngine::Blank(58, 40);
    Json price = Tamsel::FieldMaking::NewField("column", "Цена");
    price["column"] = "Цена";
    price["sample"] = "99";
    document["variables"] = Json::array({Tamsel::FieldMaking::NewField("counter", "Номер"), price});
    Add(document, "code128", {{"xMM", 4}, {"yMM", 4}, {"widthMM", 40}, {"heightMM", 15}, {"barcodeValue", "{Номер}-{Цена}"}});
    document["guides"] = Json::array({{{"id", Orvane::Core::GuidText::New()}, {"orientation", "horizontal"}, {"positionMM", 32}}});
    Load(document);

    Look(RightClick(24, 10), "object-menu-barcode");
    shell->Author().Flag("locked", true);
    Settle();
    Look(RightClick(24, 10), "object-menu-locked");
    Look(RightClick(30, 32), "guide-menu");
}

INSTANTIATE_TEST_SUITE_P(Looks, ObjectMenuLookTest, ::testing::Values("Light", "Dark", "Gray"));

}
