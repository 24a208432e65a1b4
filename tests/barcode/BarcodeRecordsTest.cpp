// The barcode records: equality by field (NaN equal to NaN, rectangle lists by identity),
// matching hashes, copies with fields replaced and the display text in the current culture.
#include "barcode/BarcodeIssue.h"
#include "barcode/BarcodeMetrics.h"
#include "barcode/BarcodePoint.h"
#include "barcode/BarcodeRecord.h"
#include "barcode/CaptionMetrics.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using namespace Tamsel;

// NaN differs from itself under the built-in ==, so these constants show whether the records use
// their own comparison.
constexpr float NaNf = std::numeric_limits<float>::quiet_NaN();
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// The caller supplies the list, so a test decides whether two records share one. Fields not set
// here, such as InputMode and Option1, appear as 0 in the display text.
BarcodeRecord SampleRecord(VectorRectList rects)
{
    return BarcodeRecord({.Kind = "ean13", .Payload = "4600000000008", .Symbology = 15, .Status = 0, .Rows = 1,
        .Modules = 95, .EngineWidth = 226, .EngineHeight = 148.5F, .ModuleMM = 0.33, .Rects = std::move(rects),
        .Caption = "4600000000008", .SymbolHeight = 69.25});
}

// Every call allocates a new list, so two calls give equal rectangles behind different pointers.
VectorRectList Rects() { return std::make_shared<const std::vector<VectorRect>>(std::vector{VectorRect(1, 2, 3, 4)}); }

TEST(BarcodeRecordTest, RectangleListsCompareByIdentity)
{
    const VectorRectList shared = Rects();
    const BarcodeRecord record = SampleRecord(shared);
    // Built separately from the same pointer, so equality can't come from comparing a record with
    // itself.
    const BarcodeRecord copy = SampleRecord(shared);
    const BarcodeRecord separate = SampleRecord(Rects());

    EXPECT_EQ(record, record);
    EXPECT_EQ(record, copy);
    EXPECT_EQ(std::hash<BarcodeRecord>{}(record), std::hash<BarcodeRecord>{}(copy));
    EXPECT_NE(record, separate) << "identical rectangles in another list";
    // Dereferencing compares the contents. They are equal, so the difference between the two
    // records comes from the list pointer alone.
    EXPECT_EQ(*record.Rects(), *separate.Rects());
}

TEST(BarcodeRecordTest, WithReplacesFieldsAndKeepsTheList)
{
    const BarcodeRecord record = SampleRecord(Rects());
    // The lambda edits a set of fields from which a new record is built; the source record keeps
    // its caption.
    const BarcodeRecord changed = record.With([](BarcodeRecord::Fields& f) { f.Caption = "другой"; });

    EXPECT_EQ(changed.Caption(), "другой");
    EXPECT_EQ(record.Caption(), "4600000000008");
    // The pointer itself is carried over. A deep copy of the list would make this check fail, and
    // the restored record below would no longer equal the original.
    EXPECT_EQ(changed.Rects(), record.Rects());
    EXPECT_NE(changed, record);
    EXPECT_EQ(changed.With([](BarcodeRecord::Fields& f) { f.Caption = "4600000000008"; }), record);
}

TEST(BarcodeRecordTest, MissingListBecomesEmpty)
{
    const BarcodeRecord record({.Kind = "qr"});
    // Rects is left out above, yet the record must hold an empty list and not a null pointer. This
    // has to be an ASSERT because the next line dereferences it.
    ASSERT_NE(record.Rects(), nullptr);
    EXPECT_TRUE(record.Rects()->empty());
}

TEST(BarcodeRecordTest, NaNFieldsCompareEqual)
{
    const VectorRectList rects = Rects();
    // All records made here share one list, so a difference can come only from the height passed
    // in.
    const auto withNaN = [&](double height) {
        return SampleRecord(rects).With([&](BarcodeRecord::Fields& f) {
            f.EngineWidth = NaNf;
            f.SymbolHeight = height;
        });
    };
    EXPECT_EQ(withNaN(NaN), withNaN(NaN));
    // Records that compare equal must hash equally, or lookups in unordered containers would miss
    // them; that includes records holding NaN.
    EXPECT_EQ(std::hash<BarcodeRecord>{}(withNaN(NaN)), std::hash<BarcodeRecord>{}(withNaN(NaN)));
    EXPECT_NE(withNaN(NaN), withNaN(1));
}

TEST(BarcodeRecordTest, DisplayTextNamesEveryFieldInOrder)
{
    // The text needs a culture with a decimal comma, so commas both separate the fields and stand
    // inside numbers such as 148,5. The list appears only as its type and count.
    EXPECT_EQ(SampleRecord(Rects()).ToString(),
        "BarcodeRecord { Kind = ean13, Payload = 4600000000008, Symbology = 15, InputMode = 0, Option1 = 0, "
        "Option2 = 0, Option3 = 0, OutputOptions = 0, Status = 0, Rows = 1, Modules = 95, EngineWidth = 226, "
        "EngineHeight = 148,5, ModuleMM = 0,33, Rects = VectorRect[1], Caption = 4600000000008, "
        "SymbolHeight = 69,25 }");
}

TEST(VectorRectTest, EqualityHashAndDisplay)
{
    EXPECT_EQ(VectorRect(NaNf, NaNf, NaNf, NaNf), VectorRect(NaNf, NaNf, NaNf, NaNf));
    // 0 and -0 compare equal although their bits differ, so a hash taken from the raw bits would
    // break the rule that equal values hash equally.
    EXPECT_EQ(std::hash<VectorRect>{}(VectorRect(NaNf, 0, 0, 0)), std::hash<VectorRect>{}(VectorRect(NaNf, -0.0F, 0, 0)));
    // The same four numbers with the last two swapped: the comparison must go by position.
    EXPECT_NE(VectorRect(1, 2, 3, 4), VectorRect(1, 2, 4, 3));
    // A float shows its own shortest digits, not those of the widened double.
    EXPECT_EQ(VectorRect(69.242424F, 0.1F, 2, -1.5F).ToString(),
        "VectorRect { X = 69,242424, Y = 0,1, W = 2, H = -1,5 }");
}

// Everything except the physical value is fixed, so the tests below depend on that field alone.
BarcodeIssue Issue(std::optional<double> physical)
{
    return BarcodeIssue({.ElementId = "b1", .Level = "warning", .Code = "MODULE_SMALL",
        .Message = "Модуль меньше рекомендуемого", .Rule = BarcodeRuleKind::ModuleSmall, .PhysicalValue = physical});
}

TEST(BarcodeIssueTest, PhysicalValueTakesPartInEquality)
{
    EXPECT_EQ(Issue(std::nullopt), Issue(std::nullopt));
    EXPECT_NE(Issue(std::nullopt), Issue(0.25));
    EXPECT_NE(Issue(0.0), Issue(std::nullopt)) << "a zero is not a missing value";
    EXPECT_EQ(Issue(NaN), Issue(NaN));
    EXPECT_EQ(std::hash<BarcodeIssue>{}(Issue(0.25)), std::hash<BarcodeIssue>{}(Issue(0.25)));
    // Resetting the optional through With must give the same record as one built without a value.
    EXPECT_EQ(Issue(0.25).With([](BarcodeIssue::Fields& f) { f.PhysicalValue.reset(); }), Issue(std::nullopt));
}

TEST(BarcodeIssueTest, DisplayTextShowsRuleNameAndEmptyMissingValue)
{
    // A missing value prints as nothing, which leaves two spaces before the closing brace.
    EXPECT_EQ(Issue(std::nullopt).ToString(),
        "BarcodeIssue { ElementId = b1, Level = warning, Code = MODULE_SMALL, Message = Модуль меньше "
        "рекомендуемого, Rule = ModuleSmall, PhysicalValue =  }");
    EXPECT_EQ(BarcodeRuleKindName(BarcodeRuleKind::Gs1SeparatorLost), "Gs1SeparatorLost");
    // Pins the number behind the name, so a reordering of the enum that moves it fails here.
    EXPECT_EQ(static_cast<int>(BarcodeRuleKind::Gs1SeparatorLost), 30);
}

TEST(BarcodeMetricsTest, FieldByFieldWithNaN)
{
    const BarcodeMetrics metrics({.Module = 0.33, .BarHeight = 22.85, .ScaleX = 0.165, .ScaleY = 0.165});
    const BarcodeMetrics moved = metrics.With([](BarcodeMetrics::Fields& f) { f.OriginX = NaN; });

    EXPECT_NE(metrics, moved);
    // An edit that changes nothing must give an equal record even though OriginX holds NaN.
    EXPECT_EQ(moved, moved.With([](BarcodeMetrics::Fields&) {}));
    EXPECT_EQ(std::hash<BarcodeMetrics>{}(moved), std::hash<BarcodeMetrics>{}(moved.With([](auto&) {})));
    // The fields not set above show as 0, so this also checks their defaults.
    EXPECT_EQ(metrics.ToString(),
        "BarcodeMetrics { Module = 0,33, BarHeight = 22,85, CaptionHeight = 0, CaptionGap = 0, Offset = 0, "
        "OriginX = 0, OriginY = 0, ScaleX = 0,165, ScaleY = 0,165, Width = 0, Height = 0 }");
}

TEST(SmallValueRecordsTest, EqualityAndDisplay)
{
    EXPECT_EQ(BarcodePoint(NaN, 1), BarcodePoint(NaN, 1));
    EXPECT_NE(BarcodePoint(1, 2), BarcodePoint(2, 1));
    // The large number is written out in full, with no grouping of thousands and no exponent.
    EXPECT_EQ(BarcodePoint(1.5, 1234567.25).ToString(), "BarcodePoint { X = 1,5, Y = 1234567,25 }");

    const Orvane::Barcode::CaptionMetrics caption(8, 2.5, 0.4);
    EXPECT_EQ(caption, Orvane::Barcode::CaptionMetrics(8, 2.5, 0.4));
    // Only the gap differs, so a comparison that skipped the last field would fail here.
    EXPECT_NE(caption, Orvane::Barcode::CaptionMetrics(8, 2.5, 0.5));
    EXPECT_EQ(std::hash<Orvane::Barcode::CaptionMetrics>{}(caption),
        std::hash<Orvane::Barcode::CaptionMetrics>{}(Orvane::Barcode::CaptionMetrics(8, 2.5, 0.4)));
    EXPECT_EQ(caption.ToString(), "CaptionMetrics { FontSize = 8, HeightMM = 2,5, GapMM = 0,4 }");
}

}
