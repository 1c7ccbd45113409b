/*
 * Routes message boxes, file dialogs, URL opening and the beep either to an installed handler or,
 * while that handler is empty, to Qt. Modal boxes, whether from the convenience calls or from
 * questions asked by window-less parts, all end in execMessageBox, while openMessageBox delivers
 * its answer later through a callback. Handlers are unguarded statics read anew at each call, so
 * replacing one affects the next call. Questions are hooked up during static initialisation,
 * before main() runs.
 */
#include "desktop.h"

#include "questions.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QPointer>
#include <QProcess>
#include <QTimer>

namespace Platform {
namespace {
// These holders are function-local statics, built on first use, so they can be reached during
// static initialisation whatever the order of the source files.
MessageBoxHandler &boxHandler()
{
    static MessageBoxHandler h;
    return h;
}
FileDialogHandler &dialogHandler()
{
    static FileDialogHandler h;
    return h;
}
std::function<bool(const QUrl &)> &urlOpener()
{
    static std::function<bool(const QUrl &)> h;
    return h;
}
std::function<void(int, int)> &beeper()
{
    static std::function<void(int, int)> h;
    return h;
}

QMessageBox::StandardButton runBox(QWidget *parent, QMessageBox::Icon icon, const QString &title,
                                   const QString &text, QMessageBox::StandardButtons buttons,
                                   QMessageBox::StandardButton defaultButton, const QString &styleSheet)
{
    QMessageBox box(icon, title, text, buttons, parent);
    // NoButton leaves the choice of default button to Qt.
    if (defaultButton != QMessageBox::NoButton)
        box.setDefaultButton(defaultButton);
    if (!styleSheet.isEmpty())
        box.setStyleSheet(styleSheet);
    return static_cast<QMessageBox::StandardButton>(execMessageBox(box));
}

// Questions and their answers cross between the two enums by plain integer casts, so a differing
// value would show or report the wrong button.
static_assert(int(QuestionButton::Yes) == int(QMessageBox::Yes) && int(QuestionButton::No) == int(QMessageBox::No)
                  && int(QuestionButton::Ok) == int(QMessageBox::Ok)
                  && int(QuestionButton::Cancel) == int(QMessageBox::Cancel),
              "question buttons are message box buttons");

// The window a question of a window-less part belongs to, so the box opens
// centred on it: the program's main window, which outlives every question
// (a passing dialog could be deleted under an open box).
QWidget *questionParent()
{
    QWidget *hidden = nullptr;
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (!top->inherits("QMainWindow"))
            continue;
        // A visible main window wins at once; the first hidden one is only a fallback, and without
        // any main window the box gets no parent.
        if (top->isVisible())
            return top;
        if (!hidden)
            hidden = top;
    }
    return hidden;
}

// The question boxes open now, innermost last.
QList<QPointer<QMessageBox>> &openQuestionBoxes()
{
    // There can be several, because a box's nested event loop may lead to another question.
    // QPointer turns null if a box is destroyed while still listed.
    static QList<QPointer<QMessageBox>> boxes;
    return boxes;
}

// Questions of the window-less parts become modal message boxes over the
// program's window, run through execMessageBox like every other box.
int askWithMessageBox(const Question &q)
{
    QMessageBox box(QMessageBox::Icon(int(q.icon)), q.title, q.text, QMessageBox::StandardButtons(q.buttons),
                    questionParent());
    // This replaces the window flags as a whole, and it must come before the box is shown because
    // changing the flags hides a window.
    if (q.fixedSize)
        box.setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    if (!q.styleSheet.isEmpty())
        box.setStyleSheet(q.styleSheet);
    // Listed before the nested loop starts, since closeQuestionBox can only be called from inside
    // it, and removed before the box on the stack goes away.
    openQuestionBoxes().append(&box);
    const int answer = execMessageBox(box);
    openQuestionBoxes().removeAll(&box);
    return answer;
}

// Finds the box by its title and text, so every open box with the same pair closes. Its exec()
// then returns NoButton, which tells a withdrawn question from an answered one. The loop runs over
// a copy because done() emits signals whose slots may change the list.
void closeQuestionBox(const Question &q)
{
    const QList<QPointer<QMessageBox>> boxes = openQuestionBoxes();
    for (const QPointer<QMessageBox> &box : boxes) {
        if (box && box->windowTitle() == q.title && box->text() == q.text)
            box->done(NoButton);
    }
}

// Whatever program links the message boxes answers questions with them.
void installQuestionBoxes()
{
    setDefaultQuestionHandler(askWithMessageBox);
    setDefaultWithdrawHandler(closeQuestionBox);
}
Q_CONSTRUCTOR_FUNCTION(installQuestionBoxes)
} // namespace

int execMessageBox(QMessageBox &box)
{
    // The handler gets the box fully set up but not shown, and its return value passes to the
    // caller as the button.
    if (boxHandler())
        return boxHandler()(box);
    return box.exec();
}

void setMessageBoxHandler(MessageBoxHandler handler) { boxHandler() = std::move(handler); }

void openMessageBox(QMessageBox *box, std::function<void(int)> done)
{
    // The box must be on the heap, as both paths delete it. Here it is also the timer's context,
    // so if it is destroyed first, `done` is never called.
    if (boxHandler()) {
        // Answered from the event loop, as a person answers a box that is open.
        QTimer::singleShot(0, box, [box, done] {
            // The handler may have been removed since the timer was set; the box is then answered
            // as if Escape had been pressed.
            const int answer = boxHandler() ? boxHandler()(*box) : escapeAnswer(*box);
            // Deletion is only queued, so the box still exists when `done` starts.
            box->deleteLater();
            if (done)
                done(answer);
        });
        return;
    }
    box->setAttribute(Qt::WA_DeleteOnClose);
    if (done)
        QObject::connect(box, &QMessageBox::finished, box, [box, done](int result) {
            // For a button added by the caller the result code is no standard button, so the
            // clicked button is translated instead, giving NoButton for a custom one. The raw
            // result counts only when the box was closed without a button.
            QAbstractButton *clicked = box->clickedButton();
            done(clicked ? int(box->standardButton(clicked)) : result);
        });
    box->open();
}

int escapeAnswer(QMessageBox &box)
{
    // escapeButton() knows only a button set explicitly; Qt searches for the others when the box
    // is shown, which never happens under a handler, so the steps below repeat that search.
    if (QAbstractButton *b = box.escapeButton())
        return box.standardButton(b);
    if (box.button(QMessageBox::Cancel))
        return QMessageBox::Cancel;
    const QList<QAbstractButton *> buttons = box.buttons();
    if (buttons.isEmpty())
        return QMessageBox::Ok;   // the button a box without any shows
    if (buttons.size() == 1)
        return box.standardButton(buttons.first());
    // Reject is tried before No, and a role held by several buttons ends the search as ambiguous.
    // Yes|No has no reject button and one No, giving No; Yes|No|NoToAll has two in the No role,
    // giving NoButton.
    for (QMessageBox::ButtonRole role : {QMessageBox::RejectRole, QMessageBox::NoRole}) {
        QAbstractButton *only = nullptr;
        int found = 0;
        for (QAbstractButton *b : buttons) {
            if (box.buttonRole(b) == role) {
                only = b;
                ++found;
            }
        }
        if (found == 1)
            return box.standardButton(only);
        if (found > 1)
            return QMessageBox::NoButton;
    }
    return QMessageBox::NoButton;
}

QMessageBox::StandardButton question(QWidget *parent, const QString &title, const QString &text,
                                     QMessageBox::StandardButtons buttons,
                                     QMessageBox::StandardButton defaultButton, const QString &styleSheet)
{
    return runBox(parent, QMessageBox::Question, title, text, buttons, defaultButton, styleSheet);
}

// Like critical() and information(), offers Ok alone, so the return value rarely matters to a
// caller.
QMessageBox::StandardButton warning(QWidget *parent, const QString &title, const QString &text,
                                    const QString &styleSheet)
{
    return runBox(parent, QMessageBox::Warning, title, text, QMessageBox::Ok, QMessageBox::NoButton, styleSheet);
}

QMessageBox::StandardButton critical(QWidget *parent, const QString &title, const QString &text,
                                     const QString &styleSheet)
{
    return runBox(parent, QMessageBox::Critical, title, text, QMessageBox::Ok, QMessageBox::NoButton, styleSheet);
}

QMessageBox::StandardButton information(QWidget *parent, const QString &title, const QString &text,
                                        const QString &styleSheet)
{
    return runBox(parent, QMessageBox::Information, title, text, QMessageBox::Ok, QMessageBox::NoButton,
                  styleSheet);
}

// In all three file dialogs an empty string means the person cancelled, and a handler's string is
// returned unchecked.
QString getOpenFileName(QWidget *parent, const QString &caption, const QString &dir, const QString &filter)
{
    if (dialogHandler())
        return dialogHandler()({FileDialogKind::Open, caption, dir, filter});
    return QFileDialog::getOpenFileName(parent, caption, dir, filter);
}

QString getSaveFileName(QWidget *parent, const QString &caption, const QString &dir, const QString &filter)
{
    if (dialogHandler())
        return dialogHandler()({FileDialogKind::Save, caption, dir, filter});
    return QFileDialog::getSaveFileName(parent, caption, dir, filter);
}

QString getExistingDirectory(QWidget *parent, const QString &caption, const QString &dir)
{
    // A folder choice has no filter, so the request carries an empty one.
    if (dialogHandler())
        return dialogHandler()({FileDialogKind::Directory, caption, dir, QString()});
    return QFileDialog::getExistingDirectory(parent, caption, dir);
}

void setFileDialogHandler(FileDialogHandler handler) { dialogHandler() = std::move(handler); }

bool openUrl(const QUrl &url)
{
    if (urlOpener())
        return urlOpener()(url);
    return QDesktopServices::openUrl(url);
}

void setUrlOpener(std::function<bool(const QUrl &)> opener) { urlOpener() = std::move(opener); }

bool showInFolder(const QString &filePath)
{
    // Linux file managers have no common "select this file" switch; opening the
    // folder is what every desktop supports.
    return openUrl(QUrl::fromLocalFile(QFileInfo(filePath).absolutePath()));
}

void beep(int frequencyHz, int durationMs)
{
    if (beeper()) {
        beeper()(frequencyHz, durationMs);
        return;
    }
    // Qt's beep takes no arguments, so frequency and duration reach only a handler.
    QApplication::beep();
}

void setBeepHandler(std::function<void(int, int)> handler) { beeper() = std::move(handler); }

} // namespace Platform
