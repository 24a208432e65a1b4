// The shared column layout of the program's plain lists.
#include "toolkit/rows/ListColumns.h"

#include "toolkit/context/UiContext.h"
#include "toolkit/kit/DesignKit.h"
#include "toolkit/layouts/GridLayout.h"
#include "toolkit/rows/DataColumnResize.h"
#include "toolkit/rows/ListColumnWidths.h"

#include <QString>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>

namespace Tamsel {

namespace {

// Turns a comma-separated column definition into a width per column, lays the same columns out in
// a header and in the rows, and keeps them in step as grips are dragged. The constructor splits
// the definition, takes its starting widths and lays the remembered ones over them; Row and Header
// build their grids from the text Definition gives. A grip calls Set, which rounds and limits the
// width, pushes it into the grids of the placed rows and, when asked to, stores the whole width
// list under the key. parts_ and widths_ stay equally long, so one column index serves both.
std::string Trimmed(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t\r\n");
    // A part of blanks alone ends here; past this point find_last_not_of is sure to find a
    // character.
    if (first == std::string::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

bool EndsWith(const std::string& text, char last) { return !text.empty() && text.back() == last; }

// A point as the decimal separator, an optional sign and exponent; anything else, and a width no
// grid could take (negative, infinite), is 0.
double InvariantWidth(std::string_view text)
{
    // from_chars takes no leading plus, so "+12" is read as "12". "+-5" keeps its plus and fails
    // the parse.
    if (text.size() > 1 && text.front() == '+' && text[1] != '-') {
        text.remove_prefix(1);
    }
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The end check refuses trailing text: "96px" parses as 96 but stops before "px", so it gives
    // 0. "inf" and "nan" do parse, and isfinite turns them away.
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value) || value < 0) {
        return 0;
    }
    return value;
}

std::string InvariantText(double value)
{
    // The shortest text that reads back as the same double takes at most 24 characters, so the
    // buffer cannot run out.
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

// Empty parts are kept so that column positions hold: "96,,*" gives three parts. An empty
// definition gives one empty part, never none.
std::vector<std::string> Split(const std::string& definition)
{
    std::vector<std::string> parts;
    std::size_t from = 0;
    while (true) {
        const std::size_t comma = definition.find(',', from);
        parts.push_back(Trimmed(definition.substr(from, comma == std::string::npos ? std::string::npos : comma - from)));
        if (comma == std::string::npos) {
            return parts;
        }
        from = comma + 1;
    }
}

double DefinedWidth(const std::string& part)
{
    if (EndsWith(part, '*')) {
        return 0;
    }
    // The "!" is cut off first, as InvariantWidth would count it as trailing text and make the
    // width 0.
    return InvariantWidth(EndsWith(part, '!') ? std::string_view(part).substr(0, part.size() - 1) : std::string_view(part));
}

bool WithinLimits(double width) { return width >= ListColumns::MinimumWidth && width <= ListColumns::MaximumWidth; }

}

ListColumns::ListColumns(UiContext& context, std::string key, const std::string& definition, int spacing)
    : ListColumns(context, std::move(key), definition, spacing, ListColumnWidths::Beside(context.Styles()))
{
}

ListColumns::ListColumns(
    UiContext& context, std::string key, const std::string& definition, int spacing, ListColumnWidths& widths)
    : context_(context)
    , store_(widths)
    , key_(std::move(key))
    , parts_(Split(definition))
    , spacing_(spacing)
{
    for (const std::string& part : parts_) {
        widths_.push_back(DefinedWidth(part));
    }
    // Comes after the loop: remembered widths are assigned by index into widths_, which must be
    // full by then.
    ApplyRemembered();
}

void ListColumns::ApplyRemembered()
{
    const auto remembered = store_.Remembered(key_);
    // An array of another length was stored for other columns, and nothing tells which value
    // belongs where, so all of it is ignored.
    if (!remembered || remembered->size() != parts_.size()) {
        return;
    }
    for (std::size_t i = 0; i < parts_.size(); ++i) {
        // The stored array also holds the stars' 0 and the fixed widths; these are passed over, so
        // the definition decides them. An element that was no number arrives as 0 and fails the
        // limits.
        if (Resizable(static_cast<int>(i)) && WithinLimits((*remembered)[i])) {
            widths_[i] = (*remembered)[i];
        }
    }
}

bool ListColumns::Resizable(int column) const
{
    if (column < 0 || column >= static_cast<int>(parts_.size())) {
        return false;
    }
    const std::string& part = parts_[static_cast<std::size_t>(column)];
    return !EndsWith(part, '*') && !EndsWith(part, '!');
}

int ListColumns::FirstStar() const
{
    const auto star = std::find_if(parts_.begin(), parts_.end(), [](const std::string& part) { return EndsWith(part, '*'); });
    return star == parts_.end() ? -1 : static_cast<int>(star - parts_.begin());
}

std::string ListColumns::Definition() const
{
    std::string text;
    for (std::size_t i = 0; i < parts_.size(); ++i) {
        if (i > 0) {
            text += ',';
        }
        // "96,2*,16!" gives "96,2*,16", and "120,2*,16" once the first column was set to 120, so a
        // row made after a resize starts with the current widths.
        text += EndsWith(parts_[i], '*') ? parts_[i] : InvariantText(widths_[i]);
    }
    return text;
}

QWidget* ListColumns::Row()
{
    auto* row = new QWidget;
    auto* grid = new GridLayout(row);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->SetColumns(Definition());
    grid->SetRows("Auto");
    grid->SetColumnSpacing(spacing_);
    // Recycled lists make and drop rows as they scroll: the gone ones are forgotten here.
    std::erase_if(rows_, [](const QPointer<QWidget>& made) { return made.isNull(); });
    // The caller must give the row a parent before the next Set: a row still without one is
    // forgotten there and keeps the widths it was built with.
    rows_.emplace_back(row);
    return row;
}

QWidget* ListColumns::Header(
    const std::string& idPrefix, const std::vector<std::string>& titles, QMargins margins, int height)
{
    QWidget* row = Row();
    auto* grid = static_cast<GridLayout*>(row->layout());
    grid->setContentsMargins(margins);
    if (height > 0) {
        row->setFixedHeight(height);
        // The headings sit in the middle of the band, not at the top of a row of their own height.
        grid->SetRows("*");
    }
    const int count = static_cast<int>(parts_.size());
    for (int i = 0; i < count && i < static_cast<int>(titles.size()); ++i) {
        if (!titles[static_cast<std::size_t>(i)].empty()) {
            grid->Add(DesignKit::TableHeading(context_, titles[static_cast<std::size_t>(i)]), {0, i},
                {{}, ChildAlignment::Stretch, ChildAlignment::Centre});
        }
    }
    // The grips go in after every heading, so that no later heading covers one reaching into its gap.
    const int m = spacing_ / 2 + 4;
    const int star = FirstStar();
    for (int i = 0; i < count; ++i) {
        if (!Resizable(i)) {
            continue;
        }
        // In "96,*,120" column 0 has its grip at the right edge and column 2 at the left. With a
        // spacing of 8, m is 8 / 2 + 4 = 8, the distance the negative margin takes the grip beyond
        // its column.
        const bool rightEdge = star < 0 || i < star;
        grid->Add(Grip(idPrefix + ".resize." + std::to_string(i), i), {0, i},
            {rightEdge ? QMargins(0, 0, -m, 0) : QMargins(-m, 0, 0, 0),
                rightEdge ? ChildAlignment::End : ChildAlignment::Start, ChildAlignment::Centre});
    }
    return row;
}

QWidget* ListColumns::Grip(const std::string& id, int column)
{
    const auto at = static_cast<std::size_t>(column);
    const int star = FirstStar();
    DataColumnResize* grip = nullptr;
    // Right of the star the grip works on the negated width: a width of 120 is -120, and 10
    // further left is -130, which Set receives as 130. The lower bound of -100000 there is far
    // outside the range, so the limits come from Held.
    if (star < 0 || column < star) {
        // The callbacks read and set through this, so the ListColumns must outlive the header. The
        // first setter only resizes; the last one also writes the store.
        grip = new DataColumnResize(context_, id, [this, at] { return widths_[at]; },
            [this, column](double value) { Set(column, value, false); }, MinimumWidth, {},
            [this, column](double value) { Set(column, value, true); });
    } else {
        // The grip sits at the column's left edge: its value runs the other way.
        grip = new DataColumnResize(context_, id, [this, at] { return -widths_[at]; },
            [this, column](double value) { Set(column, -value, false); }, -100000, {},
            [this, column](double value) { Set(column, -value, true); });
    }
    grip->setFixedHeight(22);
    return grip;
}

double ListColumns::Held(double width)
{
    // nearbyint rounds halves to even under the default rounding mode.
    return std::clamp(std::nearbyint(width), MinimumWidth, MaximumWidth);
}

void ListColumns::Set(int column, double width, bool remember)
{
    if (column < 0 || column >= static_cast<int>(widths_.size())) {
        return;
    }
    const double held = Held(width);
    widths_[static_cast<std::size_t>(column)] = held;
    // Also clears out destroyed rows, so the loop below can use each pointer unchecked.
    std::erase_if(rows_, [](const QPointer<QWidget>& row) { return !row || !row->parentWidget(); });
    for (const QPointer<QWidget>& row : rows_) {
        auto* grid = dynamic_cast<GridLayout*>(row->layout());
        if (grid && column < static_cast<int>(grid->Columns().size())) {
            // Only this column is replaced in a copy of the grid's own lengths; stars and other
            // columns stay as they are.
            std::vector<GridLength> columns = grid->Columns();
            columns[static_cast<std::size_t>(column)] = GridLength::Pixels(held);
            grid->SetColumns(std::move(columns));
        }
    }
    if (remember) {
        // The whole list is stored, stars and fixed columns included, so that its length passes
        // the check in ApplyRemembered.
        store_.Remember(key_, widths_);
    }
}

double ListColumns::OneWidth(UiContext& context, const std::string& key, double fallback)
{
    const auto remembered = ListColumnWidths::Beside(context.Styles()).Remembered(key);
    return remembered && remembered->size() == 1 && WithinLimits(remembered->front()) ? remembered->front() : fallback;
}

void ListColumns::RememberOne(UiContext& context, const std::string& key, double width)
{
    // Written as a one-element array already within the limits, which is the form OneWidth
    // accepts.
    ListColumnWidths::Beside(context.Styles()).Remember(key, {Held(width)});
}

}
