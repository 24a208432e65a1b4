// The kit the windows and dialogs build their common pieces from: list rows, form sections, cards,
// frames, dividers, empty states, progress bars and dialog footers, all drawn in design-token
// colours by the token controls below, which follow every theme switch without being rebuilt.
#pragma once

#include "toolkit/kit/DropShadow.h"
#include "toolkit/kit/RoundedBox.h"
#include "toolkit/controls/TruncatingText.h"

#include <QMargins>
#include <QPoint>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Tamsel {

class GridLayout;
class TokenWatch;
class UButton;
class UiContext;

// UI thread only. Every control made here keeps the context it was made with, which (with its style
// service) must outlive it; each is made without a parent unless said otherwise.
class DesignKit {
public:
    DesignKit() = delete;

    // Room under an empty state's icon.
    static constexpr QMargins EmptyIconMargin {0, 0, 0, 6};

    // A rounded box in the fill token's colour with a one-pixel border in the line token's, or none.
    class TokenBox : public RoundedBox {
    public:
        TokenBox(UiContext& context, std::string fill, std::optional<std::string> line, double radius);
        const std::string& FillToken() const noexcept { return fill_; }
        const std::optional<std::string>& LineToken() const noexcept { return line_; }
        // Another border token, or none for no border; painted at once.
        void SetLineToken(std::optional<std::string> line);
        // Reads the token colours of the context's theme again.
        void Paint();

    private:
        UiContext& context_;
        std::string fill_;
        std::optional<std::string> line_;
    };

    // A text block (cut with "…" where it does not fit, or wrapping) in the token's colour.
    class TokenText : public TruncatingText {
    public:
        TokenText(UiContext& context, std::string token, const QString& text, double fontSize);
        const std::string& Token() const noexcept { return token_; }
        // Repaints at once in the new token's colour.
        void SetToken(std::string token);
        // A weight on the 100 to 900 scale of the font's own.
        void SetWeight(int weight);
        void Paint();

    private:
        UiContext& context_;
        std::string token_;
    };

    // An interface icon of the token theme's icon folder, drawn in the token's colour.
    class TokenIcon : public QWidget {
    public:
        TokenIcon(UiContext& context, std::string icon, std::string token, double size);
        const std::string& Icon() const noexcept { return icon_; }
        const std::string& Token() const noexcept { return token_; }
        // Each redraws the icon.
        void SetIcon(std::string icon, std::string token);
        // Room around the icon, inside the control's bounds; the icon keeps its size.
        void SetMargin(QMargins margin);

    protected:
        // The icon fitted into the bounds less the margin.
        virtual void Render(QPainter& painter);
        void paintEvent(QPaintEvent* event) override;

    private:
        UiContext& context_;
        std::string icon_;
        std::string token_;
        int size_;
    };

    // An 8 × 8 round status dot; "Grey" is the fixed neutral grey, any other name a design token.
    class Dot : public QWidget {
    public:
        Dot(UiContext& context, std::string token);
        const std::string& Token() const noexcept { return token_; }
        QColor Colour() const;

    protected:
        virtual void Render(QPainter& painter);
        void paintEvent(QPaintEvent* event) override;

    private:
        UiContext& context_;
        std::string token_;
    };

    // An error or warning strip: icon, wrapping text and an optional trailing control (a button).
    // Hidden when made without a text, else shown with its parent; rebuilt, never updated, when its
    // text changes.
    class Banner : public TokenBox {
    public:
        Banner(UiContext& context, bool error, const QString& text, QWidget* trailing = nullptr);
        TokenIcon& IconPart() const noexcept { return *icon_; }
        TokenText& TextPart() const noexcept { return *text_; }

    private:
        TokenIcon* icon_;
        TokenText* text_;
    };

    // A small note under a form field: an icon and a wrapping text at the right. Hidden until shown
    // with a text.
    class FieldNote : public QWidget {
    public:
        explicit FieldNote(UiContext& context);
        TokenIcon& IconPart() const noexcept { return *icon_; }
        TokenText& TextPart() const noexcept { return *text_; }

        // Visible exactly when the text is not empty (none is empty).
        void Show(const std::optional<QString>& text, std::string icon, std::string iconToken, std::string textToken);
        void Error(const std::optional<QString>& text);
        void Warning(const std::optional<QString>& text);
        void Ok(const std::optional<QString>& text);

    private:
        TokenIcon* icon_;
        TokenText* text_;
    };

    // A popup with no chrome of its own: transparent, borderless, no padding and no size limits; the
    // content brings its own card (usually a PopoverCard). Closes, as popups do, on a press outside.
    // Where the desktop composes no windows it is opaque, and a card it holds is square, without
    // its shadow and the room kept for it.
    class PlainFlyout : public QWidget {
    public:
        // Owned by the owner's window.
        explicit PlainFlyout(QWidget* owner);
        QWidget* Content() const noexcept { return content_; }
        // Replaces (and deletes) the previous content; a card is squared now when it must be.
        void SetContent(QWidget* content);
        // Opens at its content's size with its top left at the global point.
        void ShowAt(QPoint global);

    private:
        QWidget* content_ = nullptr;
    };

    // "Dark" when the context's theme is exactly "Dark", else "Light" ("Gray" included).
    static std::string Theme(UiContext& context);

    // The shared shadows: under a preview on the desk (two) and under a popover card (one).
    static const std::vector<DropShadow>& DeskShadow();
    static const std::vector<DropShadow>& PopoverShadow();

    // A self-drawn row button of family "row", role "contentRow", 52 high, stretched across: an icon,
    // the title over an optional status dot and the subtitle, in the selected or plain tokens.
    static UButton* ListRow(UiContext& context, const std::string& id, const std::string& icon, const QString& title,
        const QString& subtitle, std::function<void()> action, bool selected,
        const std::optional<std::string>& dotToken = std::nullopt);

    struct FormSectionParts {
        QWidget* Section;
        // A vertical stack (QVBoxLayout) for the caller's rows.
        QWidget* Body;
    };
    // A form section: a divider line unless it is the first, then the body, which starts with the
    // heading when there is one.
    static FormSectionParts FormSection(UiContext& context, const QString& heading, bool first);

    // Takes the preview out of its current parent and wraps it in a white card with the desk shadow.
    static RoundedBox* ZiverOnDesk(QWidget* preview, double radius);
    // The card of a popover: the content on the field colour, with the popover shadow inside the
    // card's margin.
    static TokenBox* PopoverCard(UiContext& context, QWidget* content);

    // A 6-pixel bar: a "Line" track with a "Fill" share over it; empty when made.
    static QWidget* ProgressBar(UiContext& context);
    // Not finite counts as 0; anything else is held to 0..1.
    static void SetProgress(QWidget* progressBar, double fraction);
    // The share of a progress bar that is filled, 0..1.
    static double Progress(const QWidget* progressBar);

    // A frame around a list: "Panel" inside a "FieldLine" border, the content cut to its corners.
    static TokenBox* ListFrame(UiContext& context, QWidget* content);
    static TokenIcon* EmptyIcon(UiContext& context, const std::string& icon);
    // What a list shows with nothing in it: icon, title and explanation (both interface texts),
    // centred, at most 360 wide; named by `name` unless it is empty.
    static QWidget* EmptyState(UiContext& context, const std::string& title, const std::string& explanation,
        const std::string& name, const std::string& icon);
    // A 1-pixel "Line" bar: 1 wide when vertical, else 1 high.
    static TokenBox* Divider(UiContext& context, bool vertical);
    static TokenText* TableHeading(UiContext& context, const std::string& text);
    // A horizontal divider kept clear of the given sides.
    static TokenBox* RowLine(UiContext& context, int left, int right);

    // Gives every visible control of the set the width of the widest, again after any of them is
    // shown or hidden, on the UI dispatcher after layout. Fewer than two controls: nothing.
    static void SameWidth(const std::vector<QWidget*>& controls);

    // A dialog footer 56 high: the leading control at the left; at the right the primary then the
    // secondary button (the other way round with `secondaryFirst`), both of one width.
    static QWidget* Footer(QWidget* leading, QWidget* secondary, QWidget* primary, bool secondaryFirst = false);
};

}
