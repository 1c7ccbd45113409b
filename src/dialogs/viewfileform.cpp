/*
 * Shows the bytes of one copied file in a text pane and a hex pane, then deletes the copy.
 * setFileName() has to come before process(): it turns a bare name into a path below copyFolder(),
 * and without an accepted name process() does nothing.
 */
#include "viewfileform.h"
#include "ui_viewfileform.h"

#include "dialogs/dialogslog.h"
#include "platform/appdir.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>

ViewFileForm::ViewFileForm(QWidget *parent) : DialogFrame(parent, Frame::Framed), ui(new Ui::ViewFileForm)
{
    ui->setupUi(this);
    finishFrame();
    show();
}

ViewFileForm::~ViewFileForm()
{
    delete ui;
}

QString ViewFileForm::copyFolder()
{
    return Platform::applicationDir() + QStringLiteral("/tmp");
}

QString ViewFileForm::textOf(const QByteArray &bytes)
{
    QString text;
    text.reserve(bytes.size());
    for (const char c : bytes) {
        // Where char is signed, a byte above 127 would be negative and pass the b < 128 test. The
        // last branch maps 0xE9 to U+FFE9.
        const auto b = static_cast<unsigned char>(c);
        if (b == 0)
            text += QLatin1Char(' ');
        else if (b < 128)
            text += QChar(b);
        else
            text += QChar(0xFF00 + b);   // the byte taken as signed and widened
    }
    return text;
}

QString ViewFileForm::hexOf(const QByteArray &bytes)
{
    static const char digits[] = "0123456789abcdef";
    QString hex;
    hex.reserve(bytes.size() * 3);
    for (const char c : bytes) {
        // Unsigned, so that both halves index `digits` within 0 to 15: 0x4F gives "4f ".
        const auto b = static_cast<unsigned char>(c);
        hex += QLatin1Char(digits[b >> 4]);
        hex += QLatin1Char(digits[b & 0x0F]);
        hex += QLatin1Char(' ');
    }
    return hex;
}

void ViewFileForm::setFileName(QString fileName)
{
    // Cleared first, so that after a refused name process() does not go on with an earlier file.
    m_filePath.clear();
    const bool bare = !fileName.isEmpty() && fileName != QLatin1String(".") && fileName != QLatin1String("..")
                      && !fileName.contains(QLatin1Char('/')) && !fileName.contains(QLatin1Char('\\'));
    if (!bare) {
        qCWarning(lcDialogs).noquote() << "File viewer: refused the name" << fileName;
        return;
    }
    m_filePath = copyFolder() + QLatin1Char('/') + fileName;
}

void ViewFileForm::process()
{
    if (m_filePath.isEmpty())
        return;
    QFile file(m_filePath);
    if (!file.open(QIODevice::ReadOnly))
        qCWarning(lcDialogs).noquote() << "File viewer: cannot open" << m_filePath << file.errorString();
    const QByteArray bytes = file.readAll();
    // Closed before the removal below, since Windows does not remove a file that is still open.
    file.close();
    ui->asciiView->setPlainText(textOf(bytes));
    ui->hexView->setPlainText(hexOf(bytes));

    // Only the copy inside the viewer's folder is removed, never what a link there points at.
    const QFileInfo copy(m_filePath);
    // exists() follows links and is false for a dangling one, hence the second test.
    if (copy.exists() || copy.isSymLink()) {
        // Canonical paths resolve links in the folders, so the real directories are compared and
        // not their spelling.
        if (QDir(copy.absolutePath()).canonicalPath() == QDir(copyFolder()).canonicalPath())
            QFile::remove(m_filePath);
        else
            qCWarning(lcDialogs).noquote() << "File viewer: kept" << m_filePath << "(outside its folder)";
    }
}

void ViewFileForm::on_closeButton_clicked()
{
    close();
}
