// Console lines from tracker text: an answer line as the link echoes it, and
// the input taken as markup itself, put in the short way and through
// QTextEdit::append(); both consoles must hold the same document.
#include "fuzzwidgets.h"

#include "app/consoletext.h"

#include <QTextEdit>

#include <cstddef>
#include <cstdint>
#include <memory>

namespace {
std::unique_ptr<QTextEdit> console()
{
    auto edit = std::make_unique<QTextEdit>();
    edit->setReadOnly(true);
    edit->setLineWrapMode(QTextEdit::NoWrap);
    return edit;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    Fuzz::startWidgetApplication(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), int(size));
    const QStringList lines = {
        QStringLiteral("<font color=green>&lt; </font>")
            + text.toHtmlEscaped().replace(QLatin1Char(' '), QStringLiteral("&nbsp;")),
        QStringLiteral("<font color=blue>&gt; </font>") + text.toHtmlEscaped(),
        text,
    };
    auto parsed = console();
    auto direct = console();
    for (const QString &line : lines) {
        parsed->append(line);
        ConsoleText::appendLine(direct.get(), line);
    }
    FUZZ_CHECK(direct->toHtml() == parsed->toHtml(), text.left(80));
    FUZZ_CHECK(direct->currentCharFormat() == parsed->currentCharFormat(), text.left(80));
    return 0;
}
