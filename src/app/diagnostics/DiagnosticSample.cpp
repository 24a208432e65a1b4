// The built-in label the diagnostics work on, made as the editor makes new labels and elements.
#include "diagnostics/DiagnosticChecks.h"

#include "core/json/ValueRules.h"
#include "editor/StageEditor.h"

#include <algorithm>

namespace Tamsel {

using Orvane::Core::Json;
using Orvane::Core::ValueRules;

namespace {

constexpr double TestLabelWidthMM = 58;
constexpr double TestLabelHeightMM = 40;
constexpr double TestLabelMarginMM = 2;
constexpr double TestLabelQrSideMM = 18;

Json PlacedElement(Orvane::Editor::EditorEngine& editor, std::string_view kind, double x, double y)
{
    // The editor supplies the defaults for the kind; only the position is replaced here, and
    // callers then change sizes as needed.
    Json element = editor.NewElement(kind);
    element["xMM"] = x;
    element["yMM"] = y;
    return element;
}

}

Json DiagnosticChecks::TestPrintDocument(const std::shared_ptr<TextShaper>& shaper)
{
    StageEditor editor(shaper);
    editor.New(TestLabelWidthMM, TestLabelHeightMM);
    Json document = *editor.Document()->Current();
    document["title"] = "Тестовая этикетка";

    const double m = TestLabelMarginMM;
    Json text = PlacedElement(editor, "text", m, m);
    text["text"] = "Тестовая этикетка";
    // A margin is left on both sides: 58 - 2 * 2 = 54 mm.
    text["widthMM"] = TestLabelWidthMM - 2 * m;

    // The Code 128 under the text at the left, the QR code in the lower right corner beside it.
    const double qrX = TestLabelWidthMM - m - TestLabelQrSideMM;
    // With these constants qrX is 58 - 2 - 18 = 38.
    Json code128 = PlacedElement(editor, "code128", m, 8);
    // The width is capped at 38 - 4 = 34 mm. Starting at 2, the code ends at 36 at most, 2 mm
    // short of the QR code.
    code128["widthMM"] = std::min(ValueRules::N(code128, "widthMM"), qrX - 2 * m);
    // 40 - 8 - 2 = 30 mm, so the code spans 8 to 38 and keeps the bottom margin.
    code128["heightMM"] = TestLabelHeightMM - 8 - m;
    // The top is 40 - 2 - 18 = 20, so the square ends at 56 across and 38 down, one margin from
    // each edge.
    Json qr = PlacedElement(editor, "qr", qrX, TestLabelHeightMM - m - TestLabelQrSideMM);
    qr["widthMM"] = TestLabelQrSideMM;
    qr["heightMM"] = TestLabelQrSideMM;

    // The order is relied on: Sample removes the first element as the text.
    document["elements"] = Json::array({std::move(text), std::move(code128), std::move(qr)});
    return document;
}

Json DiagnosticChecks::Sample(const std::shared_ptr<TextShaper>& shaper)
{
    Json document = TestPrintDocument(shaper);
    Json& elements = document["elements"];
    // Erasing the text moves the Code 128 to index 0 and the QR code to index 1, the positions
    // Lines reads.
    elements.erase(elements.begin());
    return document;
}

}
