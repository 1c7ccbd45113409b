#pragma once
#include <QSizeF>
#include <QString>

class QTextEdit;

// Lines of the console's rich text.
namespace ConsoleText {

// Adds one line at the end of the console as QTextEdit::append() puts the
// same markup in: the same blocks, formats, cursor format and scrolling.
// The link's own markup (coloured <font> spans around escaped text) goes in
// without the HTML parser; any other markup goes through append().
void appendLine(QTextEdit *console, const QString &html);

// A console nobody sees need not lay its text out: while held, lines go into
// the document but not into its layout, and resume() lays the whole text out
// once, scrolled to the end if it was there before.
class LayoutHold
{
public:
    void hold(QTextEdit *console);
    void resume(QTextEdit *console);
    bool isHeld() const { return held; }

private:
    QSizeF pageSize;
    bool held = false;
    bool atBottom = false;
};

} // namespace ConsoleText
