// The console's lines: the link's markup put in without the HTML parser must
// give the document append() gives, and a console held while hidden must look
// the same once shown as one laid out all along.
#include "app/consoletext.h"

#include <QAbstractTextDocumentLayout>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTextBlock>
#include <QTextEdit>
#include <QtTest>

namespace {
// Both sides of each comparison get their console here, so font, wrapping and read-only state
// can't cause a difference.
QTextEdit *makeConsole(QWidget *parent = nullptr)
{
    auto *console = new QTextEdit(parent);
    console->setReadOnly(true);
    console->setLineWrapMode(QTextEdit::NoWrap);
    console->setFont(QFont(QStringLiteral("Lucida Console"), 10));
    return console;
}

// Every block's formats and every fragment's text and format.
QStringList describe(QTextDocument *document)
{
    QStringList out;
    // properties() is a map sorted by key, so equal formats give equal strings. QDebug writes out
    // values such as brushes that have no plain string form; the temporary is gone at the end of
    // its statement, and by then the text is in value.
    auto props = [](const QTextFormat &f) {
        QStringList parts;
        const QMap<int, QVariant> p = f.properties();
        for (auto it = p.begin(); it != p.end(); ++it) {
            QString value;
            QDebug(&value) << it.value();
            parts << QString::number(it.key()) + QLatin1Char('=') + value;
        }
        return parts.join(QLatin1Char(','));
    };
    // A fragment is a run of characters with one format, so text split into other runs shows up
    // here even if it reads the same.
    for (QTextBlock b = document->begin(); b.isValid(); b = b.next()) {
        out << QStringLiteral("block ") + props(b.blockFormat()) + QStringLiteral(" | ") + props(b.charFormat());
        for (auto it = b.begin(); !it.atEnd(); ++it)
            out << QStringLiteral("  \"") + it.fragment().text() + QStringLiteral("\" ")
                       + props(it.fragment().charFormat());
    }
    return out;
}
} // namespace

class TstConsoleText : public QObject
{
    Q_OBJECT
private slots:
    void sameDocumentAsAppend_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<bool>("cursorAtEnd");
        // Lines in the form of the link's own markup: a coloured prefix, then text with its
        // special characters as entities, and one line that is coloured throughout.
        const QStringList link = {
            QStringLiteral("<font color=blue>&gt; </font>STATUS"),
            QStringLiteral("<font color=green>&lt; </font>GPS:&nbsp;1,&nbsp;&quot;OK&quot;&nbsp;&amp;&nbsp;&lt;x&gt;"),
            QStringLiteral("<font color=blue>&lt; </font>Hiden or binary command"),
            QStringLiteral("<font color=red>Команда не отправлена: недопустимые символы</font>"),
            QStringLiteral("<font color=blue>&gt; </font>SETPARAM 1,Автобус 12"),
        };
        QTest::newRow("link lines") << link << false;
        // A cursor standing where text is inserted moves along with it, while one further up
        // stays, so the same lines are run with both.
        QTest::newRow("link lines, cursor at the end") << link << true;
        // Markup the short way does not take must still come out as append() makes it.
        QTest::newRow("other markup and plain lines")
            << QStringList{QStringLiteral("late"), QStringLiteral("<b>&gt;&gt;</b> STATUS"),
                           QStringLiteral("<font color=blue>&gt; </font>A  B"),
                           QStringLiteral("<font color=blue>&gt; </font> lead"),
                           QStringLiteral("<font color=blue>&gt; </font>trail "),
                           QStringLiteral("<font color=blue>&gt; </font>tab\there"),
                           QStringLiteral("<font color=nosuchcolour>x</font>y"),
                           QStringLiteral("<font color=blue>&gt; </font>&#39;&copy;"),
                           QStringLiteral("<font color=blue><b>x</b></font>"),
                           QStringLiteral("<font color=green>&lt; </font>")}
            << true;
    }

    void sameDocumentAsAppend()
    {
        QFETCH(QStringList, lines);
        QFETCH(bool, cursorAtEnd);
        // "parsed" is the reference, filled by QTextEdit::append(); "direct" gets the same lines
        // through ConsoleText::appendLine().
        std::unique_ptr<QTextEdit> parsed(makeConsole()), direct(makeConsole());
        for (const QString &line : lines) {
            parsed->append(line);
            ConsoleText::appendLine(direct.get(), line);
            // Done after every line, not once at the end, so that each following line is added
            // with the cursor in that place.
            if (cursorAtEnd) {
                for (QTextEdit *console : {parsed.get(), direct.get()}) {
                    QTextCursor c = console->textCursor();
                    c.movePosition(QTextCursor::End);
                    console->setTextCursor(c);
                }
            }
        }
        // describe() shows the stored formats themselves, which the HTML and plain text compared
        // next may not tell apart.
        QCOMPARE(describe(direct->document()), describe(parsed->document()));
        QCOMPARE(direct->toHtml(), parsed->toHtml());
        QCOMPARE(direct->toPlainText(), parsed->toPlainText());
        // The current format and the cursor position belong to the widget, not the document, so
        // the comparisons above would miss a change in them.
        QCOMPARE(direct->currentCharFormat(), parsed->currentCharFormat());
        QCOMPARE(direct->textCursor().position(), parsed->textCursor().position());
    }

    // Lines added while the console is hidden, held or laid out as they come,
    // then the console shown: the same picture and scroll position; while
    // held, nothing is laid out.
    void heldWhileHidden_data()
    {
        QTest::addColumn<int>("lines");
        QTest::addColumn<bool>("scrolledUp");
        // Column one is the number of lines added while hidden, on top of the 60 written before.
        QTest::newRow("a few lines") << 5 << false;
        QTest::newRow("more than a screen, at the end") << 400 << false;
        QTest::newRow("more than a screen, scrolled up") << 400 << true;
    }

    void heldWhileHidden()
    {
        QFETCH(int, lines);
        QFETCH(bool, scrolledUp);
        QImage pictures[2];
        int scroll[2] = {0, 0};
        int range = 0;
        // Runs once with the layout held and once without; held doubles as the index into the
        // arrays, so [1] is the held result and [0] the reference.
        for (int held = 1; held >= 0; --held) {
            QStackedWidget stack;
            stack.resize(720, 340);
            auto *other = new QWidget;
            // The first page added becomes the current one. The stack takes ownership of both
            // pages and deletes them at the end of each pass.
            stack.addWidget(other);
            QTextEdit *console = makeConsole();
            stack.addWidget(console);
            // Enough lines to overflow a window 340 pixels high, so the scroll bar has a range and
            // position 10 differs from the end.
            for (int i = 0; i < 60; ++i)
                ConsoleText::appendLine(console, QStringLiteral("<font color=blue>&gt; </font>first %1").arg(i));
            stack.setCurrentWidget(console);
            stack.show();
            QVERIFY(QTest::qWaitForWindowExposed(&stack));
            QScrollBar *bar = console->verticalScrollBar();
            // Set while the console is still visible; this is the position that has to survive the
            // hidden phase.
            bar->setValue(scrolledUp ? 10 : bar->maximum());
            stack.setCurrentWidget(other);

            ConsoleText::LayoutHold hold;
            // In the pass without a hold, resume() below is called on an object that was never
            // held, and it must then change nothing.
            if (held)
                hold.hold(console);
            for (int i = 0; i < lines; ++i)
                ConsoleText::appendLine(console, QStringLiteral("<font color=green>&lt; </font>line&nbsp;%1").arg(i));
            if (held) {
                QVERIFY(hold.isHeld());
                // A block that has not been laid out has no lines in its layout, so 0 for the last
                // block shows that the appended text was left alone.
                QCOMPARE(console->document()->lastBlock().layout()->lineCount(), 0);
            }
            // The console is made current before resume(), so the layout is taken up again on the
            // visible page.
            stack.setCurrentWidget(console);
            hold.resume(console);
            QVERIFY(!hold.isHeld());
            if (held)
                QVERIFY(console->document()->lastBlock().layout()->lineCount() > 0);
            // Laid out as it came, the text may still be in the middle of
            // its lazy layout: compared once the scroll range is the text's.
            const int textRange = int(console->document()->size().height()) - console->viewport()->height();
            // Keeps processing events until the values agree or the time runs out. The range is
            // the part of the text that does not fit: a text 6000 pixels high in a viewport of 300
            // gives 5700.
            QTRY_COMPARE(bar->maximum(), textRange);
            if (!held && !scrolledUp)
                bar->setValue(bar->maximum());   // append() keeps a console at the end there
            range = textRange;
            scroll[held] = bar->value();
            // Grabs the whole stack, so the scroll bar is compared along with the text.
            pictures[held] = stack.grab().toImage();
        }
        QCOMPARE(scroll[1], scroll[0]);
        // Equal positions could still both be wrong, so the reference is also checked against the
        // expected place: 10 when scrolled up, otherwise the end of the range.
        QCOMPARE(scroll[0], scrolledUp ? 10 : range);
        QVERIFY(pictures[1] == pictures[0]);
    }
};

// Supplies a main() with a QApplication, which the widgets need.
QTEST_MAIN(TstConsoleText)
#include "tst_consoletext.moc"
