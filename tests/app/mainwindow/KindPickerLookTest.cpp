// The barcode kind picker in each look: every group with the samples filled in, an existing
// barcode's kind selected in its group, and a search that finds nothing; saved as pictures when
// ZQ_LOOK_FOLDER names a folder.
#include "InspectorFixture.h"

#include "../IdleLoop.h"
#include "../LookSupport.h"
#include "mainwindow/barcodes/BarcodeKindPicker.h"
#include "toolkit/buttons/UButton.h"

namespace {

class KindPickerLookTest : public InspectorFixture, public ::testing::WithParamInterface<const char*> {
protected:
    void Look(QWidget& window, const std::string& name) const
    {
        // The rows' pictures are drawn after the picker shows.
        IdleLoop::RunFor(300);
        LookSupport::Look(window, QString::fromStdString(name + "-" + GetParam()));
    }
};

TEST_P(KindPickerLookTest, TheGroupsTheSelectedKindAndNoMatch)
{
    Start("mm", GetParam());
    const QString title = QStringLiteral("Тип штрихкода");

    auto picking = shell->KindPicker().Pick(std::nullopt);
    QWidget* picker = Picker(*shell, title);
    ASSERT_NE(picker, nullptr);
    Click(Element::Button(*picker, "author-choice.groups.all"));
    Look(*picker, "kind-picker-all");
    Tamsel::UButton* hovered = Element::Button(*picker, "author-choice.groups.1");
    ASSERT_NE(hovered, nullptr);
    QTest::mouseMove(hovered);
    Settle();
    Tamsel::UField* search = PickerSearch(*shell, title);
    ASSERT_NE(search, nullptr);
    Type(search, QStringLiteral("нет такого"));
    Look(*picker, "kind-picker-nothing");
    Dismiss(*shell, title);
    EXPECT_EQ(QCoro::waitFor(std::move(picking)), std::nullopt);

    const std::optional<std::string> current = "dataMatrix";
    picking = shell->KindPicker().Pick(current);
    picker = Picker(*shell, title);
    ASSERT_NE(picker, nullptr);
    Look(*picker, "kind-picker-current");
    Dismiss(*shell, title);
    EXPECT_EQ(QCoro::waitFor(std::move(picking)), std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(Looks, KindPickerLookTest, ::testing::Values("Light", "Dark", "Gray"));

}
