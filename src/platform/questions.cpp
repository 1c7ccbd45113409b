/*
 * Passes questions to an installed handler and returns its answer as a button value. Each handler
 * sits in a function-local static, built on first use, so a setter may run at any point of
 * start-up. ask() prefers the test slot over the default one, while withdraw() has a single slot
 * that setQuestionHandler() does not touch.
 */
#include "questions.h"

#include "platform/platformlog.h"

#include <QDebug>

namespace Platform {
namespace {
QuestionHandler &defaultHandler()
{
    static QuestionHandler h;
    return h;
}
QuestionHandler &testHandler()
{
    static QuestionHandler h;
    return h;
}
} // namespace

int ask(const Question &question)
{
    // An empty std::function tests false, which is how setting an empty test handler brings the
    // default one back.
    if (testHandler())
        return testHandler()(question);
    if (defaultHandler())
        return defaultHandler()(question);
    // Without a window there is nobody to answer: say so rather than hang.
    qCWarning(lcPlatform).noquote() << "Nobody to ask:" << question.title << "-" << question.text;
    return NoButton;
}

void setDefaultQuestionHandler(QuestionHandler handler) { defaultHandler() = std::move(handler); }

void setQuestionHandler(QuestionHandler handler) { testHandler() = std::move(handler); }

namespace {
std::function<void(const Question &)> &withdrawHandler()
{
    static std::function<void(const Question &)> h;
    return h;
}
} // namespace

void withdraw(const Question &question)
{
    // With no handler set, withdrawing does nothing.
    if (withdrawHandler())
        withdrawHandler()(question);
}

void setDefaultWithdrawHandler(std::function<void(const Question &)> handler)
{
    withdrawHandler() = std::move(handler);
}

} // namespace Platform
