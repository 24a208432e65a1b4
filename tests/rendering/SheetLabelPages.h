// A day's batch of distinct labels on sheets: 40 labels of 52 × 29.5 mm on an A4 page (4 columns,
// 10 rows), each with its own Cyrillic name, price and EAN-13 or GS1 Data Matrix symbol, built by
// scene construction from documents and placed by the page composer.
#pragma once

#include "SceneConstructionLabels.h"

#include "barcode/Zint.h"
#include "rendering/composer/SceneComposer.h"
#include "rendering/scene/model/OperationBudget.h"
#include "rendering/session/TextShaper.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

namespace SheetLabelPages {

using ConstructionTests::Json;
using ConstructionTests::Labels::Styled;

constexpr int Columns = 4;
constexpr int Rows = 10;
constexpr int PerPage = Columns * Rows;
constexpr double LabelWidthMM = 52;
constexpr double LabelHeightMM = 29.5;
constexpr double PageWidthMM = 210;
constexpr double PageHeightMM = 297;
// The grid centred on the page: 1 mm on every side.
constexpr double MarginXMM = (PageWidthMM - Columns * LabelWidthMM) / 2;
constexpr double MarginYMM = (PageHeightMM - Rows * LabelHeightMM) / 2;
using ConstructionTests::K;

enum class Code { Ean13, DataMatrix };

// What label n shows; no two labels show the same.
struct Values {
    std::string Name;
    std::string Price;
    Code Kind = Code::Ean13;
    // The symbol's data as zxing reads it back: the 13 digits, or the GS1 element string with
    // group separators.
    std::string Read;
    std::string BarcodeValue;
};

inline std::string Padded(std::uint64_t number, std::size_t width)
{
    const std::string text = std::to_string(number);
    return std::string(width - std::min(width, text.size()), '0') + text;
}

inline Values ValuesOf(std::uint64_t n, Code kind)
{
    static constexpr std::array<const char*, 8> Products{"Молоко «Деревенское» 3,2 %", "Кефир «Утро» 1 %",
        "Сыр «Российский» 45 %", "Хлеб «Бородинский» нарезной", "Масло сливочное 82,5 %", "Йогурт клубничный",
        "Творог «Домашний» 9 %", "Сметана «Щедрая» 20 %"};
    Values values;
    values.Name = std::string(Products[n % Products.size()]) + ", арт. " + std::to_string(10'000 + n);
    values.Price = std::to_string(49 + n % 950) + "," + Padded(n * 7 % 100, 2) + " ₽";
    values.Kind = kind;
    const std::string gtin = "460700" + Padded(n, 6);
    const std::string ean = gtin + Orvane::Barcode::Zint::CheckDigit(gtin);
    if (kind == Code::Ean13) {
        values.BarcodeValue = ean;
        values.Read = ean;
    } else {
        const std::string serial = "Zq" + Padded(n * 7919 % 1'000'000, 6);
        values.BarcodeValue = "(01)0" + ean + "(21)" + serial + "(93)Ab1c";
        values.Read = "010" + ean + "21" + serial + "\x1d" "93Ab1c";
    }
    return values;
}

// The label document: name on top, price, and the symbol below or beside it.
inline Json Document(const Values& values)
{
    ConstructionTests::InstallShippedPolicy();
    Json name = Styled(ConstructionTests::TextElement(1, values.Name, 2, 1.2, 48, 7.5), 8, "Inter-SemiBold", "center");
    Json price = Styled(ConstructionTests::TextElement(2, values.Price, 2, 9, 30, 6), 14, "Inter-SemiBold");
    Json caption = Styled(ConstructionTests::TextElement(3, "Цена за 1 шт.", 2, 15, 30, 3), 6, "Inter-Regular");
    Json code = values.Kind == Code::Ean13
        ? ConstructionTests::BarcodeElement(4, "ean13", values.BarcodeValue, 16, 17, 34, 11.5)
        : ConstructionTests::BarcodeElement(4, "gs1DataMatrix", values.BarcodeValue, 33, 9.5, 17, 17);
    if (values.Kind == Code::DataMatrix) {
        code["showHumanReadable"] = false;
    }
    return ConstructionTests::With(ConstructionTests::Document(LabelWidthMM, LabelHeightMM), {name, price, caption, code});
}

// Where cell i of a page lies, in points, top-left corner first.
struct Cell {
    double X;
    double Y;
    double Width;
    double Height;
};

inline Cell CellOf(int i)
{
    return {(MarginXMM + (i % Columns) * LabelWidthMM) * K, (MarginYMM + (i / Columns) * LabelHeightMM) * K,
        LabelWidthMM * K, LabelHeightMM * K};
}

// Builds labels through one text engine, as a batch does.
class Builder {
public:
    std::unique_ptr<Tamsel::Scene> Label(const Values& values)
    {
        auto result = Orvane::Rendering::SceneConstruction::Build(Document(values), shaper_.Session(),
            Tamsel::TextShaper::CreateBudget, Tamsel::TextShaper::CreateBudget, ConstructionTests::LayoutMetrics);
        if (!result.SkippedBarcodes.empty()) {
            throw std::runtime_error("barcode skipped: " + result.SkippedBarcodes.front().Error.Code());
        }
        return std::move(result.Scene);
    }

    // An A4 page on white paper with the label scenes label(0) to label(39) in its cells.
    template <typename LabelOfCell>
    static std::unique_ptr<Tamsel::Scene> Page(const LabelOfCell& label)
    {
        Tamsel::OperationBudget budget;
        Orvane::Rendering::SceneComposer composer(PageWidthMM * K, PageHeightMM * K, true, budget);
        for (int i = 0; i < PerPage; ++i) {
            const Tamsel::Scene& scene = label(i);
            const Cell cell = CellOf(i);
            composer.AccountSource(scene);
            composer.Append(scene, "cell" + std::to_string(i), 1, cell.X + cell.Width / 2, cell.Y + cell.Height / 2, 0,
                false);
        }
        return composer.Complete("page");
    }

private:
    Tamsel::TextShaper shaper_;
};

}
