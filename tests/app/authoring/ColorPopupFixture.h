// The colour popup opened over the editor window with a saved-colour store of the test's own, and
// what its tests read of it: the wheel, the sliders, the code field, the chips and the error line.
#pragma once

#include "../DialogTestSupport.h"

#include "authoring/ColorPopup.h"
#include "authoring/SavedColorsGrid.h"
#include "core/json/Json.h"
#include "core/text/GuidText.h"
#include "documents/paths/Paths.h"
#include "support/TempFolder.h"
#include "toolkit/colours/ColorChip.h"
#include "toolkit/colours/MyColorStore.h"
#include "toolkit/colours/PaletteSlider.h"
#include "toolkit/colours/ProductColorWheel.h"
#include "toolkit/fields/UField.h"
#include "toolkit/input/PointerCapture.h"
#include "toolkit/windows/frame/WindowsTitleBar.h"

#include <optional>
#include <string>
#include <vector>

namespace ColorPopupTests {

using DialogTestSupport::ClickCentre;
using DialogTestSupport::Settle;
using Orvane::Core::Json;
using Tamsel::ColorFractions;

// As the program shows it: under its own title bar, frameless.
class ColorPopupFixture : public DialogTestSupport::DialogFixture {
protected:
    using EditTask = QCoro::Task<std::optional<Json>>;

    ColorPopupFixture()
    {
        Tamsel::WindowsTitleBar::Initialize(*qApp);
        context.Attachments.TitleBar = [this](QWidget& made, const std::string& id, bool titleBar) {
            Tamsel::WindowsTitleBar::Attach(context, made, id, titleBar, [](const std::string&) { return false; });
        };
    }

    void TearDown() override { Tamsel::PointerCapture::Release(); }

    static Json ColourValue(double red, double green, double blue, double alpha)
    {
        return Json {{"r", red}, {"g", green}, {"b", blue}, {"a", alpha}};
    }

    // The store on "my-colors.json" of the test's folder, read at its first use.
    Tamsel::MyColorStore& Store()
    {
        if (!store) {
            store.emplace(folder.Path("my-colors.json"));
        }
        return *store;
    }

    // Opens the popup over the editor, every change recorded; the window once shown, else none.
    Tamsel::DialogWindow* OpenPopup(EditTask& task, const Json& colour, QWidget* anchor = nullptr)
    {
        task = Tamsel::ColorPopup::Edit(context, &editor, "Цвет заливки", colour, anchor,
            [this](const Json& changed) { changes.push_back(changed); }, Store());
        Tamsel::DialogWindow* dialog = Open(Tamsel::ColorPopup::WindowId);
        if (dialog) {
            Settle();
        }
        return dialog;
    }

    static std::optional<Json> Result(EditTask& task)
    {
        EXPECT_TRUE(DialogTestSupport::Completes(task));
        return task.isReady() ? QCoro::waitFor(task) : std::optional<Json>(Json("still open"));
    }

    // The widgets of the type; Qt's own lookup cannot tell classes apart that declare no meta-object.
    template <typename Widget> static std::vector<Widget*> All(QWidget& dialog)
    {
        std::vector<Widget*> found;
        for (QWidget* widget : dialog.findChildren<QWidget*>()) {
            if (auto* typed = dynamic_cast<Widget*>(widget)) {
                found.push_back(typed);
            }
        }
        return found;
    }

    static Tamsel::ProductColorWheel& Wheel(QWidget& dialog) { return *All<Tamsel::ProductColorWheel>(dialog).at(0); }
    static Tamsel::PaletteSlider& Slider(QWidget& dialog, const std::string& id)
    {
        return *dynamic_cast<Tamsel::PaletteSlider*>(Element(dialog, id));
    }
    static Tamsel::UField& Code(QWidget& dialog) { return *dynamic_cast<Tamsel::UField*>(Element(dialog, "author-color.hex")); }
    static Tamsel::UButton& Done(QWidget& dialog) { return *Button(dialog, "author-color.apply"); }
    static QString Error(QWidget& dialog) { return Text(dialog, "author-color.error"); }
    static Tamsel::SavedColorsGrid& Mine(QWidget& dialog) { return *All<Tamsel::SavedColorsGrid>(dialog).at(0); }

    // The chip of the chosen colour, or one of the preset chips, by its name.
    static Tamsel::ColorChip* Chip(QWidget& dialog, const QString& name)
    {
        for (Tamsel::ColorChip* chip : All<Tamsel::ColorChip>(dialog)) {
            if (chip->accessibleName() == name && chip->isVisibleTo(&dialog)) {
                return chip;
            }
        }
        return nullptr;
    }
    static ColorFractions Chosen(QWidget& dialog) { return Chip(dialog, QStringLiteral("Выбранный цвет"))->Color(); }

    // Shows the code field and types the text over what it holds.
    static void TypeCode(QWidget& dialog, const QString& text)
    {
        Tamsel::UField& field = Code(dialog);
        if (!field.isVisible()) {
            ClickCentre(Button(dialog, "author-color.code"));
        }
        field.setFocus();
        field.selectAll();
        if (text.isEmpty()) {
            QTest::keyClick(&field, Qt::Key_Backspace);
        } else {
            QTest::keyClicks(&field, text);
        }
        Settle();
    }

    static void PressKey(QWidget& target, Qt::Key key)
    {
        target.setFocus();
        QTest::keyClick(&target, key);
        Settle();
    }

    static void ExpectColour(const Json& colour, const ColorFractions& expected, double tolerance = 1e-9)
    {
        const char* keys[] = {"r", "g", "b", "a"};
        for (std::size_t i = 0; i < 4; ++i) {
            ASSERT_TRUE(colour.contains(keys[i])) << colour.dump();
            EXPECT_TRUE(colour[keys[i]].is_number_float()) << keys[i];
            EXPECT_NEAR(colour[keys[i]].get<double>(), expected[i], tolerance) << keys[i] << " of " << colour.dump();
        }
    }
    static void ExpectChannels(const ColorFractions& colour, const ColorFractions& expected, double tolerance = 1e-9)
    {
        ASSERT_EQ(colour.size(), expected.size());
        for (std::size_t i = 0; i < colour.size(); ++i) {
            EXPECT_NEAR(colour[i], expected[i], tolerance) << "channel " << i;
        }
    }

    std::vector<Json> changes;
    const TempFolder folder {Tamsel::Paths::At("runtime/colour-popup-tests/" + Orvane::Core::GuidText::NewCompact()),
        {Tamsel::Paths::At("runtime/colour-popup-tests")}};
    std::optional<Tamsel::MyColorStore> store;
};

}
