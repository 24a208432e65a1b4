// The window start-up opens instead of the main window when it recorded a failure.
#include "host/StartupFailureWindow.h"

#include "appcore/host/FaultRecord.h"
#include "core/TamselError.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <string>

namespace Tamsel {
namespace {

// Turns a recorded failure into a small window of plain Qt widgets with a title, a sentence and a
// close button. CreateStartupFailureWindow reduces the exception to a code with CodeOf, and
// TextsFor picks the wording by that code. The same code decides whether the details are shown, so
// renaming one changes both the wording and the layout.
struct Texts {
    QString Title;
    QString Sentence;
};

// A coded error's code; for any other failure its kind's name without namespaces.
std::string CodeOf(const std::exception_ptr& failure)
{
    // Rethrowing is how the type behind an exception_ptr is reached. The pointer must not be null,
    // which the caller checks.
    try {
        std::rethrow_exception(failure);
    } catch (const TamselError& error) {
        return error.Code();
    } catch (...) {
    }
    const std::string kind = FaultRecord::KindName(failure);
    // "Outer::Inner::Kind" gives "Kind": the last "::" is found and its two characters are
    // skipped. A name without a scope is kept whole.
    const auto scope = kind.rfind("::");
    return scope == std::string::npos ? kind : kind.substr(scope + 2);
}

Texts TextsFor(const std::string& code)
{
    if (code == "ALREADY_RUNNING") {
        return {QStringLiteral("Ziver Quorin уже открыта"), QStringLiteral("Продолжите работу в открытом окне программы.")};
    }
    if (code == "HUNG_COPY") {
        return {QStringLiteral("Ziver Quorin не отвечает"),
            QStringLiteral("Ziver Quorin не отвечает. Дождитесь ответа или завершите программу. При завершении "
                           "несохранённые изменения будут потеряны.")};
    }
    // Any code not matched above ends here, including "UNKNOWN" and the type names CodeOf returns
    // for uncoded failures.
    return {QStringLiteral("Не удалось открыть данные программы"),
        QStringLiteral("Проверьте свободное место на диске и запустите программу снова.")};
}

QLabel* Wrapping(const QString& text, const char* id)
{
    auto* label = new QLabel(text);
    label->setObjectName(QString::fromLatin1(id));
    label->setWordWrap(true);
    return label;
}

}

std::unique_ptr<QWidget> CreateStartupFailureWindow(const std::exception_ptr& failure)
{
    // A null failure gets a fixed code, since CodeOf cannot rethrow it.
    const std::string code = failure ? CodeOf(failure) : "UNKNOWN";
    const Texts texts = TextsFor(code);
    auto window = std::make_unique<QWidget>();
    window->setObjectName(QStringLiteral("startupFailure"));
    window->setWindowTitle(QStringLiteral("Ziver Quorin"));
    auto* layout = new QVBoxLayout(window.get());
    layout->setContentsMargins(20, 20, 20, 16);
    layout->setSpacing(4);
    auto* title = Wrapping(texts.Title, "startupFailure.title");
    // The font is copied and set back with only its weight changed, so family and size stay those
    // of the label.
    QFont heading = title->font();
    heading.setWeight(QFont::DemiBold);
    title->setFont(heading);
    // Adding a label to the layout makes the window its parent, which then deletes it.
    layout->addWidget(title);
    layout->addWidget(Wrapping(texts.Sentence, "startupFailure.sentence"));
    if (code != "ALREADY_RUNNING") {
        layout->addSpacing(8);
        layout->addWidget(Wrapping(QStringLiteral("Подробнее"), "startupFailure.detailsHeading"));
        auto* details = Wrapping(QStringLiteral("Код ошибки: ") + QString::fromStdString(code), "startupFailure.code");
        // Lets the user select the code with the mouse and copy it.
        details->setTextInteractionFlags(Qt::TextSelectableByMouse);
        details->setFont(QFont(QStringLiteral("monospace")));
        layout->addWidget(details);
    }
    // Takes up the spare height, so the button stays at the bottom whether or not the details are
    // shown.
    layout->addStretch(1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* close = new QPushButton(QStringLiteral("Закрыть"));
    close->setObjectName(QStringLiteral("startupFailure.close"));
    close->setDefault(true);
    QObject::connect(close, &QPushButton::clicked, window.get(), &QWidget::close);
    buttons->addWidget(close);
    layout->addLayout(buttons);
    window->resize(440, 220);
    return window;
}

}
