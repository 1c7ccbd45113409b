#pragma once
// The text of a PDF file as poppler's command-line tools read it back
// (Debian poppler-utils, installed by scripts/install-deps.sh).
#include <QList>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

namespace PdfText {

inline QString runTool(const char *tool, const QStringList &arguments)
{
    const QString program = QStandardPaths::findExecutable(QLatin1String(tool));
    if (program.isEmpty())
        return QString();
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return QString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

inline bool available()
{
    return !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()
           && !QStandardPaths::findExecutable(QStringLiteral("pdffonts")).isEmpty();
}

// The text in reading layout; empty when the file is no readable PDF.
inline QString text(const QString &pdf)
{
    return runTool("pdftotext", {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
}

// One line per font of `pdffonts` (name type encoding emb sub uni object ID).
inline QStringList fonts(const QString &pdf)
{
    return runTool("pdffonts", {pdf}).split(QLatin1Char('\n'), Qt::SkipEmptyParts).mid(2);
}

// A word of the text with its page (from 1) and box in points, as
// `pdftotext -bbox` places it.
struct Word
{
    int page = 0;
    double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
    QString text;
};

inline QList<Word> words(const QString &pdf)
{
    const QString html = runTool("pdftotext", {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    static const QRegularExpression tag(QStringLiteral(
        R"re(<page [^>]*>|<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
    QList<Word> out;
    int page = 0;
    for (auto it = tag.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (m.captured(0).startsWith(QLatin1String("<page"))) {
            ++page;
            continue;
        }
        QString text = m.captured(5);
        text.replace(QLatin1String("&lt;"), QLatin1String("<")).replace(QLatin1String("&gt;"), QLatin1String(">"));
        text.replace(QLatin1String("&quot;"), QLatin1String("\"")).replace(QLatin1String("&amp;"), QLatin1String("&"));
        out.append({page, m.captured(1).toDouble(), m.captured(2).toDouble(), m.captured(3).toDouble(),
                    m.captured(4).toDouble(), text});
    }
    return out;
}

// The page (from 1) of each picture, in the order of the file.
inline QList<int> imagePages(const QString &pdf)
{
    QList<int> pages;
    const QStringList lines = runTool("pdfimages", {QStringLiteral("-list"), pdf}).split(QLatin1Char('\n'));
    for (const QString &line : lines.mid(2)) {
        const QStringList fields = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (fields.size() > 2 && fields.at(2) == QLatin1String("image"))
            pages.append(fields.at(0).toInt());
    }
    return pages;
}

} // namespace PdfText
