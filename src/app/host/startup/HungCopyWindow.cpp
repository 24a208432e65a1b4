// The window for a copy that holds the hand-over lock but does not answer.
#include "host/startup/HungCopyWindow.h"

#include "appcore/host/handover/HandOverDocument.h"
#include "appcore/host/start/HungCopy.h"
#include "appcore/work/ProgramWorkers.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>

namespace Tamsel::HungCopy {

namespace {

// Asks the user what to do about the copy that does not answer, then carries out the choice.
// Create makes the dialog and hangs a Flow on it, and Ask puts the question. Wait offers the
// document again and either closes the window or returns to Ask; End stops the other copy and
// either starts the program again and closes, or shows an error. Both run their slow part through
// AnswerAfterWorker, so buttons and texts are touched on the UI thread alone.
const QString Title = QStringLiteral("Ziver Quorin не отвечает");

// Runs the work on a worker and its answer on the UI thread, unless the window has closed by then
// (nothing starts again after the user closed it); the window is looked at on the UI thread alone.
template <typename Work, typename Answer>
void AnswerAfterWorker(StartupDialog& dialog, Work work, Answer answer)
{
    // The QPointer is made here, on the UI thread, and the worker just carries it along: the
    // dialog may be destroyed while the work runs.
    ProgramWorkers::Threads().Start([window = QPointer<StartupDialog>(&dialog), work = std::move(work),
                                        answer = std::move(answer)](std::stop_token) mutable {
        const auto result = work();
        // Posted to the application object, not to the dialog, because the dialog may be gone when
        // the work ends.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [window = std::move(window), answer = std::move(answer), result] {
                // Both checks count: a closed window may still exist, merely hidden, and the
                // answers use the Flow, which dies with the dialog.
                if (window && window->isVisible()) {
                    answer(result);
                }
            },
            Qt::QueuedConnection);
    });
}

// Owned by the window, whose buttons call into it.
class Flow final : public QObject {
public:
    Flow(StartupDialog& dialog, std::vector<std::string> arguments, WindowActions actions)
        : QObject(&dialog)
        , dialog_(dialog)
        , arguments_(std::move(arguments))
        , actions_(std::move(actions))
        , wait_(dialog.Button(QStringLiteral("Ждать"), true, [this] { Wait(); }))
        , end_(dialog.Button(QStringLiteral("Завершить программу"), false, [this] { End(); }))
        , close_(dialog.Button(QStringLiteral("Закрыть"), true, [this] { dialog_.close(); }))
    {
    }

    void Ask()
    {
        // The list order does not decide the row: "Ждать" is primary, so SetButtons puts it before
        // "Завершить программу" and gives it the focus.
        dialog_.Show(StartupDialog::Kind::Warning, Title, QString::fromStdString(QuestionText(LastAutosave())), {end_, wait_});
    }

private:
    void Wait()
    {
        // Stops a second click from starting another job meanwhile; Ask enables the buttons again
        // through SetButtons.
        dialog_.Disable();
        // The worker gets copies of the callback and the path, so it reads no member of a Flow
        // that may be deleted meanwhile.
        AnswerAfterWorker(dialog_, [ask = actions_.askAgain, path = HandOverDocument::Named(arguments_)] { return ask(path); },
            [this](bool acknowledged) {
                if (acknowledged) {
                    dialog_.close();
                } else {
                    Ask();
                }
            });
    }

    void End()
    {
        // The empty button list clears the row, so neither choice can be made again while the copy
        // is being ended.
        dialog_.Show(StartupDialog::Kind::Progress, QStringLiteral("Завершение Ziver Quorin"), {}, {});
        AnswerAfterWorker(dialog_,
            [] {
                std::optional<Orvane::Platform::ProcessHandle> copy = Running();
                // The qualified name is needed: a plain End would find this class's own method.
                return copy && HungCopy::End(*copy);
            },
            [this](bool ended) {
                if (ended) {
                    actions_.startAgain(arguments_);
                    dialog_.close();
                    return;
                }
                dialog_.Show(StartupDialog::Kind::Error, QStringLiteral("Не удалось завершить Ziver Quorin"),
                    QStringLiteral("Перезагрузите компьютер. Автоматически сохранённые документы можно будет "
                                   "восстановить после перезапуска программы."),
                    {close_});
            });
    }

    StartupDialog& dialog_;
    const std::vector<std::string> arguments_;
    const WindowActions actions_;
    StartupButton* wait_;
    StartupButton* end_;
    StartupButton* close_;
};

}

std::unique_ptr<StartupDialog> Create(std::vector<std::string> arguments, WindowActions actions, const std::string& theme)
{
    // The dialog must exist first, since the Flow's constructor makes itself its child and is
    // deleted with it. Show fills the window without making it visible, so that is left to the
    // caller.
    auto dialog = std::make_unique<StartupDialog>(Title, "hung-copy", theme);
    (new Flow(*dialog, std::move(arguments), std::move(actions)))->Ask();
    return dialog;
}

}
