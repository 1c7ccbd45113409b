#pragma once
// Shared by the fuzz harnesses: a failed property stops the run with a
// message, so that libFuzzer keeps the input as a crash.
#include <QByteArray>
#include <QString>

#include <cstdio>
#include <cstdlib>

#define FUZZ_CHECK(cond, what)                                                                     \
    do {                                                                                           \
        if (!(cond)) {                                                                             \
            std::fprintf(stderr, "fuzz check failed: %s (%s) at %s:%d\n", #cond,                   \
                         qPrintable(QString(what)), __FILE__, __LINE__);                           \
            std::abort();                                                                          \
        }                                                                                          \
    } while (0)

namespace Fuzz {

// A text the tracker can take as one command line: no line break, no NUL.
inline bool isOneLine(const QString &text)
{
    return !text.contains(QLatin1Char('\r')) && !text.contains(QLatin1Char('\n')) && !text.contains(QChar(0));
}

// Quiet Qt's own messages: the harnesses produce a great many of them.
void silenceQtMessages();

} // namespace Fuzz
