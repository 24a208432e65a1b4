// The token controls: boxes, texts, icons and dots in design-token colours that follow the theme.
#include "toolkit/kit/DesignKit.h"

#include "appearance/styles/InterfaceStyles.h"
#include "toolkit/colours/DesignTokens.h"
#include "toolkit/context/ExceptionFence.h"
#include "toolkit/context/UiContext.h"
#include "toolkit/kit/TokenWatch.h"
#include "toolkit/icons/VectorIcons.h"

#include <QPainter>

#include <cmath>

namespace Tamsel {
namespace {

// Draws boxes, texts, icons and dots in colours looked up by token name for the current theme.
// Each control sets up a TokenWatch on the context's styles that refreshes it. Boxes and texts
// store resolved colours, so their refresh has to run Paint again, while icons and dots resolve
// theirs during painting and need just an update. The controls go on using the context they are
// given, so it must outlive them.
QColor TokenColour(UiContext& context, const std::string& token)
{
    return QColor(QString::fromStdString(DesignTokens::Hex(token, DesignKit::Theme(context))));
}

// Rounds up, so 12.2 becomes 13 and whole sizes stay as they are.
int Pixels(double size) { return static_cast<int>(std::ceil(size)); }

}

// Any theme name other than "Dark" counts as light.
std::string DesignKit::Theme(UiContext& context) { return context.Styles().Theme() == "Dark" ? "Dark" : "Light"; }

DesignKit::TokenBox::TokenBox(UiContext& context, std::string fill, std::optional<std::string> line, double radius)
    : RoundedBox(radius)
    , context_(context)
    , fill_(std::move(fill))
    , line_(std::move(line))
{
    // The watch covers later changes; the first colours have to be set here.
    Paint();
    new TokenWatch(context.Styles(), *this, [this] { Paint(); });
}

// Passing nullopt removes the outline. The box holds resolved colours, so a new token shows only
// after Paint.
void DesignKit::TokenBox::SetLineToken(std::optional<std::string> line)
{
    line_ = std::move(line);
    Paint();
}

void DesignKit::TokenBox::Paint()
{
    SetColours(TokenColour(context_, fill_),
        line_ ? std::optional<QColor>(TokenColour(context_, *line_)) : std::nullopt);
}

DesignKit::TokenText::TokenText(UiContext& context, std::string token, const QString& text, double fontSize)
    : TruncatingText(text)
    , context_(context)
    , token_(std::move(token))
{
    QFont font = this->font();
    font.setPixelSize(Pixels(fontSize));
    setFont(font);
    // Inside a button the role would follow the button's, and the token colour would not show.
    setForegroundRole(QPalette::WindowText);
    Paint();
    new TokenWatch(context.Styles(), *this, [this] { Paint(); });
}

void DesignKit::TokenText::SetToken(std::string token)
{
    token_ = std::move(token);
    Paint();
}

// Changes a copy of the current font, so the pixel size set by the constructor is kept. The weight
// is on QFont's scale, where 400 is normal and 600 semi-bold.
void DesignKit::TokenText::SetWeight(int weight)
{
    QFont font = this->font();
    font.setWeight(static_cast<QFont::Weight>(weight));
    setFont(font);
}

void DesignKit::TokenText::Paint()
{
    QPalette palette = this->palette();
    // WindowText is the role the constructor selected for drawing; another role would leave the
    // text's colour unchanged.
    palette.setColor(QPalette::WindowText, TokenColour(context_, token_));
    setPalette(palette);
}

DesignKit::TokenIcon::TokenIcon(UiContext& context, std::string icon, std::string token, double size)
    : context_(context)
    , icon_(std::move(icon))
    , token_(std::move(token))
    , size_(Pixels(size))
{
    setFixedSize(size_, size_);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    new TokenWatch(context.Styles(), *this, [this] { update(); });
}

void DesignKit::TokenIcon::SetIcon(std::string icon, std::string token)
{
    icon_ = std::move(icon);
    token_ = std::move(token);
    update();
}

void DesignKit::TokenIcon::SetMargin(QMargins margin)
{
    setContentsMargins(margin);
    // The widget grows by the margin so that the icon keeps its size: 18 with a top margin of 1
    // makes a widget of 18 by 19. Starting from size_ means a second call replaces the margin
    // instead of adding to it.
    setFixedSize(QSize(size_, size_).grownBy(margin));
}

void DesignKit::TokenIcon::Render(QPainter& painter)
{
    const char* folder = Theme(context_) == "Dark" ? "dark" : "light";
    // The contents rectangle leaves out the margin, so the icon is drawn in its original square.
    VectorIcons::Draw(painter, VectorIcons::Get(folder, icon_), QRectF(contentsRect()), TokenColour(context_, token_));
}

void DesignKit::TokenIcon::paintEvent(QPaintEvent* /*event*/)
{
    // Looking up the icon or the token may throw, and Qt does not support exceptions leaving an
    // event handler.
    ExceptionFence::Run(context_, this, [this] {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        Render(painter);
    });
}

DesignKit::Dot::Dot(UiContext& context, std::string token)
    : context_(context)
    , token_(std::move(token))
{
    setFixedSize(8, 8);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    new TokenWatch(context.Styles(), *this, [this] { update(); });
}

QColor DesignKit::Dot::Colour() const
{
    static const QColor grey("#8E8E93");
    // "Grey" is not looked up as a token and looks the same in both themes.
    return token_ == "Grey" ? grey : TokenColour(context_, token_);
}

void DesignKit::Dot::Render(QPainter& painter)
{
    // Without this the painter's default pen would draw an outline around the dot.
    painter.setPen(Qt::NoPen);
    painter.setBrush(Colour());
    painter.drawEllipse(QRectF(rect()));
}

void DesignKit::Dot::paintEvent(QPaintEvent* /*event*/)
{
    ExceptionFence::Run(context_, this, [this] {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        Render(painter);
    });
}

}
