// The main window's fixed tables, shared by its parts and by the wizard, the data panel, the
// authoring panels and the print window: made once, never changed. The tool and alignment lists
// are the command table's (app/commands/CommandTable.h).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Tamsel {

// The caption shown under a toolbar or tool button that has one.
struct ShortCaption {
    std::string DescriptorId;
    std::string Caption;
};

// A size offered by the new-label wizard, in millimetres.
struct WizardSize {
    std::string Group;
    double W = 0;
    double H = 0;
    // Shown before the size.
    std::string Prefix;
    std::string SheetId;
    // Columns × rows of a sheet of labels.
    std::string Grid;
    // A stored own size; empty in every built-in row.
    std::string Saved;
};

// A box shadow in device-independent pixels.
struct BoxShadow {
    double OffsetX = 0;
    double OffsetY = 0;
    double Blur = 0;
    double Spread = 0;
    std::uint32_t Argb = 0;
};

struct TemplateSection {
    std::string Id;
    std::string Caption;
};

// One sample product: column caption and text, in column order.
using SampleGoodsRow = std::vector<std::pair<std::string, std::string>>;

struct VariableKind {
    std::string Kind;
    std::string Caption;
};

struct FieldKindCaption {
    std::string Kind;
    std::string ShortCaption;
    std::string LongCaption;
};

namespace ShellTables {

// The 25 short captions; "editor.toolbar.templates" and "editor.toolbar.data" have no toolbar item yet.
const std::vector<ShortCaption>& ShortCaptions();

// The 9 barcode kinds of products, whose elements the data panel's notes gather.
const std::vector<std::string>& ProductBarcodeKinds();

// The 25 roll sizes (also the print window's) and the 20 sheet sizes, in the wizard's order. A
// sheet of labels gives its cell size and its grid, a whole sheet its page size and the paper's name.
const std::vector<WizardSize>& RollSizes();
const std::vector<WizardSize>& SheetSizes();

// The one-unit outline of the paper in the wizard's size thumbnails, as ARGB: #5A626C for the
// "Dark" theme, #B9CCDD for every other.
std::uint32_t PaperOutline(std::string_view theme);

// "0 2 12 0 #2E000000", under the wizard's label and sheet previews.
const BoxShadow& PreviewShadow();

// The 4 sections of the ready-templates window.
const std::vector<TemplateSection>& TemplateSections();

// The columns of the sample goods, in order, and the 8 products the built-in ready templates show.
const std::vector<std::string>& SampleGoodsColumns();
const std::vector<SampleGoodsRow>& SampleGoods();

// The properties of a text element whose change counts as a change of its text layout when text
// frames are fitted.
const std::vector<std::string>& TextLayoutKeys();

// The 4 kinds of the data panel's variable blocks and menus.
const std::vector<VariableKind>& VariableKinds();

// The 6 kinds a field is inserted as.
const std::vector<FieldKindCaption>& FieldKindCaptions();

}

}
