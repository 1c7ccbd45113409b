#include "consoletext.h"

#include <QAbstractTextDocumentLayout>
#include <QColor>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QVarLengthArray>

namespace ConsoleText {
namespace {

struct Span {
    QString text;
    QString colour;   // empty: no colour of its own
};

// Text between the tags: plain characters and the entities that
// toHtmlEscaped() and the link write. Whitespace that the HTML parser would
// fold (a run of spaces, a space at the start of the line, tabs, line
// breaks, other blanks) is not taken here.
bool decodeText(const QString &html, int from, int to, QString *out, QChar *previous)
{
    struct Entity {
        QLatin1String name;
        QChar ch;
    };
    static const Entity entities[] = {{QLatin1String("&lt;"), QLatin1Char('<')},
                                      {QLatin1String("&gt;"), QLatin1Char('>')},
                                      {QLatin1String("&amp;"), QLatin1Char('&')},
                                      {QLatin1String("&quot;"), QLatin1Char('"')},
                                      {QLatin1String("&nbsp;"), QChar(QChar::Nbsp)}};
    out->reserve(to - from);
    for (int i = from; i < to;) {
        const QChar c = html.at(i);
        if (c == QLatin1Char('&')) {
            bool known = false;
            for (const Entity &e : entities) {
                if (html.midRef(i, e.name.size()) == e.name && i + e.name.size() <= to) {
                    out->append(e.ch);
                    *previous = e.ch;
                    i += e.name.size();
                    known = true;
                    break;
                }
            }
            if (!known)
                return false;
            continue;
        }
        if (c == QLatin1Char('<') || c == QLatin1Char('>') || c.unicode() < 0x20 || c.unicode() == 0x7f)
            return false;
        if (c == QLatin1Char(' ')) {
            if (previous->isNull() || *previous == QLatin1Char(' '))
                return false;
        } else if (c.isSpace() || c.category() == QChar::Other_Format || c.isSurrogate()) {
            return false;
        }
        out->append(c);
        *previous = c;
        ++i;
    }
    return true;
}

// "<font color=NAME>text</font>text..." with no other tags, no nesting and a
// colour name of letters: the shape of every line the link writes.
bool parseSpans(const QString &html, QVarLengthArray<Span, 4> *spans)
{
    static const QLatin1String open("<font color=");
    static const QLatin1String close("</font>");
    if (!html.startsWith(open))
        return false;   // not necessarily rich text at all: append() decides
    QChar previous;
    int i = 0;
    while (i < html.size()) {
        Span span;
        int end = html.indexOf(QLatin1Char('<'), i);
        if (end == i) {
            if (!html.midRef(i).startsWith(open))
                return false;
            const int nameStart = i + open.size();
            const int nameEnd = html.indexOf(QLatin1Char('>'), nameStart);
            if (nameEnd <= nameStart)
                return false;
            span.colour = html.mid(nameStart, nameEnd - nameStart);
            for (const QChar c : qAsConst(span.colour)) {
                if (c < QLatin1Char('a') || c > QLatin1Char('z'))
                    return false;
            }
            if (!QColor::isValidColor(span.colour))
                return false;
            const int textStart = nameEnd + 1;
            const int textEnd = html.indexOf(close, textStart);
            if (textEnd < 0 || !decodeText(html, textStart, textEnd, &span.text, &previous))
                return false;
            i = textEnd + close.size();
        } else {
            if (end < 0)
                end = html.size();
            if (!decodeText(html, i, end, &span.text, &previous))
                return false;
            i = end;
        }
        if (!span.text.isEmpty())
            spans->append(span);
    }
    // The parser keeps a space at the end of the line, but drops a line of
    // nothing but spaces; neither is worth a special case here.
    return !spans->isEmpty() && previous != QLatin1Char(' ');
}

} // namespace

void appendLine(QTextEdit *console, const QString &html)
{
    QVarLengthArray<Span, 4> spans;
    if (!console->isReadOnly() || !parseSpans(html, &spans)) {
        console->append(html);
        return;
    }
    // What QTextEdit::append() does for a read-only console, the markup taken
    // apart above instead of by the HTML parser.
    QScrollBar *bar = console->verticalScrollBar();
    const bool atBottom = bar->value() >= bar->maximum();
    QTextDocument *document = console->document();
    QTextCursor edit = console->textCursor();   // moves with the edit's own cursor
    QTextCursor tmp(document);
    tmp.beginEditBlock();
    tmp.movePosition(QTextCursor::End);
    if (!document->isEmpty())
        tmp.insertBlock(edit.blockFormat(), edit.charFormat());
    else
        tmp.setCharFormat(edit.charFormat());
    const QTextCharFormat kept = edit.charFormat();
    for (const Span &span : spans) {
        QTextCharFormat format;
        if (!span.colour.isEmpty())
            format.setForeground(QColor(span.colour));
        tmp.insertText(span.text, format);
    }
    if (!edit.hasSelection())
        console->setCurrentCharFormat(kept);
    tmp.endEditBlock();
    if (atBottom)
        bar->setValue(bar->maximum());
}

void LayoutHold::hold(QTextEdit *console)
{
    QTextDocument *document = console->document();
    if (held && document->pageSize().isNull())
        return;
    // The document lays nothing out while its page has no size.
    QScrollBar *bar = console->verticalScrollBar();
    atBottom = bar->value() >= bar->maximum();
    pageSize = document->pageSize();
    held = true;
    document->setPageSize(QSizeF(0, 0));
}

void LayoutHold::resume(QTextEdit *console)
{
    if (!held)
        return;
    held = false;
    QTextDocument *document = console->document();
    // The edit may have set a page of its own meanwhile (a resize); that one stays.
    if (document->pageSize().isNull())
        document->setPageSize(pageSize);
    // Laid out to the end now, so the scroll range is the whole text's.
    document->documentLayout()->blockBoundingRect(document->lastBlock());
    if (atBottom) {
        QScrollBar *bar = console->verticalScrollBar();
        bar->setValue(bar->maximum());
    }
}

} // namespace ConsoleText
