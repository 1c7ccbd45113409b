#pragma once
// The text of a PDF file as poppler's command-line tools read it back
// (Debian poppler-utils, installed by scripts/install-deps.sh).
#include <QProcess>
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

} // namespace PdfText
