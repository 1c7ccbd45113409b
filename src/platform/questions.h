#pragma once
// Questions and notices put to the person from code that has no window of its
// own (the device link). The widget layer shows each one as a modal message
// box (desktop.h); tests install a handler that answers instead. Nothing here
// needs a GUI.
#include <QMetaType>
#include <QString>
#include <functional>

namespace Platform {

// Numerically the same as QMessageBox::Icon and QMessageBox::StandardButton.
enum class QuestionIcon { None = 0, Information = 1, Warning = 2, Critical = 3, Question = 4 };
enum QuestionButton : int {
    NoButton = 0x00000000,
    Ok = 0x00000400,
    Yes = 0x00004000,
    No = 0x00010000,
    Cancel = 0x00400000,
};

struct Question {
    QuestionIcon icon = QuestionIcon::Question;
    QString title;
    QString text;
    int buttons = Ok;          // QuestionButton values or'ed together
    QString styleSheet;
    bool fixedSize = false;    // a dialog of fixed size rather than a resizable one
};

// The button the person chose; NoButton when the question was closed otherwise
// or when nobody can be asked.
int ask(const Question &question);

// Closes a question still open as if closed without a choice (its ask()
// returns NoButton); a question no longer open is left alone.
void withdraw(const Question &question);

using QuestionHandler = std::function<int(const Question &)>;
// The handler that answers when no test has set one (the widget layer sets it
// to show message boxes).
void setDefaultQuestionHandler(QuestionHandler handler);
// A test's own handler; empty restores the default one.
void setQuestionHandler(QuestionHandler handler);
// What closes an open question of the default handler.
void setDefaultWithdrawHandler(std::function<void(const Question &)> handler);

} // namespace Platform

Q_DECLARE_METATYPE(Platform::Question)
