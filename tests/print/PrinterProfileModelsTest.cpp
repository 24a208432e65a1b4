// Classification of installed printers and the profiles proposed from the known models.
#include "core/services/TamselError.h"
#include "print/profiles/KnownPrinterModels.h"
#include "print/profiles/PrinterDescription.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace Orvane::Print {
namespace {

// The fixed names hold no known model and the address is neutral, so only what a test passes in or
// sets afterwards decides the outcome. The display name matters because it is searched for models
// too.
PrinterDescription::Fields Printer(std::string makeModel, std::optional<std::string> driverFilter = std::nullopt)
{
    PrinterDescription::Fields fields;
    fields.Queue = "Label_Printer";
    fields.DisplayName = "Label Printer";
    fields.MakeModel = std::move(makeModel);
    fields.DeviceUri = "usb://Unknown/Printer";
    fields.DriverFilter = std::move(driverFilter);
    return fields;
}

TEST(PrinterProfileModelsTest, ConnectionFollowsTheAddressScheme)
{
    struct Row {
        const char* uri;
        PrinterConnection connection;
    };
    // The scheme is the text before the first colon, compared without regard to case. "USB:" is
    // enough for a USB printer with nothing after the colon, while "socket" without one is not a
    // scheme at all.
    const Row rows[] = {
        {"usb://Xprinter/XP-420B?serial=1", PrinterConnection::Usb},
        {"USB:", PrinterConnection::Usb},
        {"USB001", PrinterConnection::Other}, // a Windows port name: no colon after the letters
        {"socket://192.168.1.20:9100", PrinterConnection::Network},
        {"IPPS://printer.local/ipp/print", PrinterConnection::Network},
        {"ipp://printer.local/ipp/print", PrinterConnection::Network},
        {"Lpd://host/queue", PrinterConnection::Network},
        {"dnssd://Printer._ipp._tcp.local/", PrinterConnection::Network},
        {"socket", PrinterConnection::Other},
        {"file:///dev/null", PrinterConnection::Other},
        {"", PrinterConnection::Other},
        {"ір://host", PrinterConnection::Other}, // Cyrillic lookalike letters are not ASCII
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.uri);
        auto fields = Printer("Generic");
        fields.DeviceUri = row.uri;
        EXPECT_EQ(PrinterDescription(fields).Connection(), row.connection);
    }
}

TEST(PrinterProfileModelsTest, DriverLanguageTestsTsplBeforeZpl)
{
    struct Row {
        std::optional<std::string> filter;
        std::optional<PrinterLanguage> language;
    };
    // The language is looked for anywhere in the filter name, in any case. "zpl-and-TsPl" gives
    // Tspl although zpl stands first in the text, so the order of the tests decides and not the
    // position. A filter naming neither language gives no value instead of a default.
    const Row rows[] = {
        {std::nullopt, std::nullopt},
        {"", std::nullopt},
        {"rastertotspl", PrinterLanguage::Tspl},
        {"RasterToZPL", PrinterLanguage::Zpl},
        {"zpl-and-TsPl", PrinterLanguage::Tspl},
        {"rastertolabel", std::nullopt},
        {"драйвер zpl", PrinterLanguage::Zpl},
    };
    for (const auto& row : rows) {
        // The placeholder tells an absent filter from an empty one in the trace.
        SCOPED_TRACE(row.filter.value_or("(absent)"));
        EXPECT_EQ(PrinterDescription(Printer("Generic", row.filter)).DriverLanguage(), row.language);
    }
}

TEST(PrinterProfileModelsTest, AQueueWithoutADriverIsALabelPrinterUnlessAKnownOfficeModel)
{
    // No driver filter is set, so the kind follows from the raw queue alone. The profile then
    // falls back to Tspl at 203 dpi, as neither a model nor a driver names anything else.
    auto raw = Printer("Local Raw Printer");
    raw.RawQueue = true;
    EXPECT_EQ(KnownPrinterModels::Kind(PrinterDescription(raw)), PrinterKind::Ziver);
    const ZiverPrinterProfile profile = KnownPrinterModels::DefaultProfile(PrinterDescription(raw), 58, 40);
    EXPECT_EQ(profile.Language(), PrinterLanguage::Tspl);
    EXPECT_EQ(profile.Dpi(), 203);
    // A known model is considered before the raw queue, so this one stays an office printer. The
    // small p also shows that names match in any case.
    auto office = Printer("HP LaserJet Professional p1102");
    office.RawQueue = true;
    EXPECT_EQ(KnownPrinterModels::Kind(PrinterDescription(office)), PrinterKind::Office);
}

TEST(PrinterProfileModelsTest, KindAndModelFromMakeModelThenDriverThenPaper)
{
    struct Row {
        const char* name;
        const char* makeModel;
        const char* displayName;
        std::optional<std::string> filter;
        std::optional<std::string> pageSize;
        const char* model;
        PrinterKind kind;
    };
    // Each source is asked only if the one before it gave no answer. The first row is Ziver
    // despite its A4 paper, because the model is known; the P1102 stays Office despite a TSPL
    // driver; and a driver language gives Ziver without any model. Spaces and hyphens count as
    // equal in a model name. A null model means that none is expected.
    const Row rows[] = {
        {"maker's name", "Xprinter XP-420B", "Склад", std::nullopt, "A4", "Xprinter XP-420B", PrinterKind::Ziver},
        {"lower case, space", "xprinter xp 420b", "", std::nullopt, std::nullopt, "Xprinter XP-420B",
         PrinterKind::Ziver},
        {"display name only", "Generic", "Мой XP-420B", std::nullopt, std::nullopt, "Xprinter XP-420B",
         PrinterKind::Ziver},
        {"office model", "HP LaserJet Professional p1102 Foomatic", "HP", "rastertotspl", std::nullopt,
         "HP LaserJet Professional P1102", PrinterKind::Office},
        {"driver language", "Generic Label", "Этикетки", "rastertozpl", std::nullopt, nullptr, PrinterKind::Ziver},
        {"A4 paper", "Generic PCL", "Офис", "rastertopclx", "A4", nullptr, PrinterKind::Office},
        {"Letter paper", "Generic PCL", "Office", std::nullopt, "Letter", nullptr, PrinterKind::Office},
        {"paper name is case-sensitive", "Generic PCL", "Office", std::nullopt, "a4", nullptr,
         PrinterKind::Unknown},
        {"nothing known", "Generic", "Printer", std::nullopt, std::nullopt, nullptr, PrinterKind::Unknown},
        {"split across the two names", "Xprinter XP-", "420B", std::nullopt, std::nullopt, nullptr,
         PrinterKind::Unknown},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // The two names are kept in separate fields and searched one at a time. Joined, "Xprinter
        // XP-" and "420B" would form a known model, which the last row rules out.
        auto fields = Printer(row.makeModel, row.filter);
        fields.DisplayName = row.displayName;
        fields.DefaultPageSize = row.pageSize;
        const PrinterDescription printer(fields);
        const KnownPrinterModel* model = KnownPrinterModels::Match(printer);
        if (row.model == nullptr) {
            EXPECT_EQ(model, nullptr);
        } else {
            // This stops the test before a null model is read below.
            ASSERT_NE(model, nullptr);
            EXPECT_EQ(model->Name, row.model);
        }
        EXPECT_EQ(KnownPrinterModels::Kind(printer), row.kind);
    }
}

TEST(PrinterProfileModelsTest, MaxSpeedIsTheKnownModelsOwnElseTwelve)
{
    // The first printer has a limit of its own. The second is a known model without one and the
    // third is no known model, and both fall back to 12.
    EXPECT_EQ(KnownPrinterModels::MaxSpeed(PrinterDescription(Printer("Xprinter XP-420B"))), 6);
    EXPECT_EQ(KnownPrinterModels::MaxSpeed(PrinterDescription(Printer("HP LaserJet Professional P1102"))), 12);
    EXPECT_EQ(KnownPrinterModels::MaxSpeed(PrinterDescription(Printer("Generic", "rastertotspl"))), 12);
}

TEST(PrinterProfileModelsTest, DefaultProfileOfTheKnownTsplPrinter)
{
    // The driver and the resolution both contradict the known model on purpose, so the profile
    // shows which source wins.
    auto fields = Printer("Xprinter XP-420B", "rastertozpl");
    fields.Dpi = 300;
    const ZiverPrinterProfile profile = KnownPrinterModels::DefaultProfile(PrinterDescription(fields), 58, 40);

    ZiverPrinterProfile::Fields expected;
    // The id comes from the queue name, not from the model or the display name.
    expected.Id = "Label_Printer";
    expected.Revision = 1;
    expected.Language = PrinterLanguage::Tspl; // the model's language wins over the driver's
    expected.Dpi = 203;                        // and its resolution over the printer's
    expected.ZiverWidthMm = 58;
    expected.ZiverHeightMm = 40;
    expected.Media = MediaSensing::PrinterSetting;
    expected.GapMm = 0;
    expected.GapOffsetMm = 0;
    expected.Density = 8;
    // This is the model's own speed; a printer without a known model starts at 4.
    expected.SpeedIps = 6;
    expected.Direction = 1;
    expected.ShiftXDots = 0;
    expected.ShiftYDots = 0;
    expected.TsplBitmapOneIsBlack = false;
    // Comparing whole profiles covers every field that takes part in equality, including those
    // left at zero.
    EXPECT_EQ(profile, ZiverPrinterProfile(expected));
}

TEST(PrinterProfileModelsTest, DefaultProfileWithoutAModelTakesTheDriverAndItsResolution)
{
    struct Row {
        std::optional<std::string> filter;
        std::optional<std::int32_t> dpi;
        PrinterLanguage language;
        std::int32_t profileDpi;
    };
    // A resolution of 300 or 600 is taken over, but 360 falls back to 203 and not to the nearer
    // 300, so an unsupported value is replaced, not rounded. A missing resolution also gives 203,
    // and a missing driver gives Tspl while the printer's 300 dpi is still used.
    const Row rows[] = {
        {"RASTERTOZPL", 300, PrinterLanguage::Zpl, 300},
        {"RASTERTOZPL", 600, PrinterLanguage::Zpl, 600},
        {"RASTERTOZPL", 360, PrinterLanguage::Zpl, 203},
        {"rastertotspl", std::nullopt, PrinterLanguage::Tspl, 203},
        {std::nullopt, 300, PrinterLanguage::Tspl, 300},
    };
    for (const auto& row : rows) {
        // A missing resolution is shown as 0 in the trace.
        SCOPED_TRACE(testing::Message() << row.filter.value_or("(absent)") << " " << row.dpi.value_or(0));
        auto fields = Printer("Generic Label", row.filter);
        fields.Dpi = row.dpi;
        const ZiverPrinterProfile profile = KnownPrinterModels::DefaultProfile(PrinterDescription(fields), 100, 150);
        EXPECT_EQ(profile.Language(), row.language);
        EXPECT_EQ(profile.Dpi(), row.profileDpi);
        // Density, speed, direction and media do not depend on the language or the resolution, so
        // they are the same for each row.
        EXPECT_EQ(profile.Density(), 8);
        EXPECT_EQ(profile.SpeedIps(), 4);
        EXPECT_EQ(profile.Direction(), 0);
        EXPECT_EQ(profile.Media(), MediaSensing::PrinterSetting);
    }
}

TEST(PrinterProfileModelsTest, DefaultProfileOfTheOfficeModelUsesItsResolutionAndDefaultSpeed)
{
    // An office printer is not refused a profile. Neither the model nor a driver names a language,
    // so it becomes Tspl, while the 600 dpi comes from the model, as the description gives none.
    // The density is 0 here, against 8 for a printer without a known model.
    const ZiverPrinterProfile profile =
        KnownPrinterModels::DefaultProfile(PrinterDescription(Printer("HP LaserJet Professional P1102")), 100, 150);
    EXPECT_EQ(profile.Language(), PrinterLanguage::Tspl);
    EXPECT_EQ(profile.Dpi(), 600);
    EXPECT_EQ(profile.SpeedIps(), 4);
    EXPECT_EQ(profile.Density(), 0);
    EXPECT_EQ(profile.Direction(), 0);
}

TEST(PrinterProfileModelsTest, DefaultProfileRefusesALabelOutsideTheBounds)
{
    const PrinterDescription printer(Printer("Xprinter XP-420B"));
    // Each pair breaks one side only, the width from below and then the height from above, so
    // either side alone must be enough for a refusal. All four numbers are written as doubles
    // because the list needs pairs of one type.
    for (const auto& [width, height] : {std::pair{9.99, 40.0}, std::pair{58.0, 1000.5}}) {
        SCOPED_TRACE(testing::Message() << width << " x " << height);
        try {
            KnownPrinterModels::DefaultProfile(printer, width, height);
            // Reached only if nothing was thrown; without it an accepted size would pass
            // unnoticed.
            ADD_FAILURE() << "accepted";
        } catch (const Tamsel::TamselError& error) {
            EXPECT_EQ(error.Code(), "PRINTER_PROFILE");
            // One field name covers both sides, so the error does not tell which of them was out
            // of bounds.
            EXPECT_EQ(error.Field(), "size");
        }
    }
}

TEST(PrinterProfileModelsTest, IdKeepsPrintableAsciiOfTheQueueName)
{
    struct Row {
        std::string queue;
        std::string id;
    };
    // Other characters are dropped first and the rest is then cut to 64. In the last row the
    // Cyrillic letter goes, 64 z and "!" remain, and the cut removes the "!"; cutting first would
    // have spent part of the 64 on the letter. Spaces are printable and stay, hence "( 1)". If
    // nothing is left, the id is "printer".
    const Row rows[] = {
        {"XP-420B (копия 1)", "XP-420B ( 1)"},
        {"Термопринтер", "printer"},
        {"", "printer"},
        {"a\tb\nc", "abc"},
        {std::string(70, 'q'), std::string(64, 'q')},
        {"ж" + std::string(64, 'z') + "!", std::string(64, 'z')},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.queue);
        EXPECT_EQ(KnownPrinterModels::Id(row.queue), row.id);
    }
}

TEST(PrinterProfileModelsTest, TableHoldsTheTwoModelsInOrder)
{
    const auto models = KnownPrinterModels::All();
    // The size must hold before the entries are read by index.
    ASSERT_EQ(models.size(), 2u);
    EXPECT_EQ(models[0].Name, "Xprinter XP-420B");
    EXPECT_EQ(models[0].Language, PrinterLanguage::Tspl);
    EXPECT_EQ(models[0].MaxPrintWidthMm, 108);
    EXPECT_EQ(models[1].Name, "HP LaserJet Professional P1102");
    // Having no language of its own is what sends this model's default profile to the driver and
    // then to Tspl.
    EXPECT_EQ(models[1].Language, std::nullopt);
    EXPECT_EQ(models[1].MaxPrintWidthMm, 203);
}

}
}
