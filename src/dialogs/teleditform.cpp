/*
 * Edits a phone number in a field whose input mask follows the first digit or the length of the
 * number passed in. OK tests the text against three patterns and emits the number without brackets
 * and hyphens, as an edit if the constructor was given a number and as an addition otherwise.
 * Cancel, the close button and reject() delete the dialog without a signal.
 */
#include "teleditform.h"
#include "ui_teleditform.h"

#include "dialogs/dialogslog.h"
#include "platform/desktop.h"

#include <QDebug>
#include <QRegularExpression>

namespace {

// Searched anywhere in the text; the third one is anchored only at the end.
const QRegularExpression &pattern(int i)
{
    // Index 0 needs a plus and 11 or 12 digits, as in +7(999)123-45-67. Index 1 takes exactly 10
    // digits, as in 0(44)123-45-67. 8(999)123-45-67 has 11 digits and no plus, so it is index 2
    // that matches it.
    static const QRegularExpression patterns[3] = {
        QRegularExpression(QStringLiteral("^\\+[\\(\\-]?(\\d[\\(\\)\\-]?){10,11}\\d$")),
        QRegularExpression(QStringLiteral("^\\(?(\\d[\\-\\(\\)]?){9}\\d$")),
        QRegularExpression(QStringLiteral("[\\+]?\\d*(\\(\\d{3}\\))?\\d*\\-?\\d*\\-?\\d*\\d$")),
    };
    return patterns[i];
}

int firstMatch(int i, const QString &text)
{
    const QRegularExpressionMatch m = pattern(i).match(text);
    return m.hasMatch() ? m.capturedStart() : -1;
}

} // namespace

TelEditForm::TelEditForm(QWidget *parent, const QString &number)
    : DialogFrame(parent, Frame::Frameless), ui(new Ui::TelEditForm)
{
    ui->setupUi(this);
    finishFrame();

    editMode = false;
    if (!number.isEmpty()) {
        // The mask has to be in place before the text, so that the bare digits are spread over its
        // slots: +79991234567 is shown as +7(999)123-45-67.
        const QString mask = maskForNumber(number);
        if (!mask.isEmpty())
            ui->lineEdit->setInputMask(mask);
        ui->lineEdit->setText(number);
        editMode = true;
    }
    ui->lineEdit->setCursorPosition(5);
}

TelEditForm::~TelEditForm()
{
    delete ui;
}

QString TelEditForm::maskForNumber(const QString &number)
{
    // The leading digit decides before the length does. In the masks chosen by length, # takes the
    // plus sign and the slots add up to that length: 12 is the plus, one country digit and ten
    // more.
    if (number.startsWith(QLatin1Char('8')))
        return QStringLiteral("9(999)999-99-99");
    if (number.startsWith(QLatin1Char('0')))
        return QStringLiteral("9(99)999-99-99");
    switch (number.size()) {
    case 12: return QStringLiteral("#9(999)999-99-99");
    case 13: return QStringLiteral("#99(999)999-99-99");
    case 14: return QStringLiteral("#999(999)999-99-99");
    default: return QString();
    }
}

int TelEditForm::matchingPattern(const QString &text)
{
    for (int i = 0; i < 3; ++i) {
        if (firstMatch(i, text) >= 0)
            return i;
    }
    return -1;
}

QString TelEditForm::bareNumber(const QString &text)
{
    // +7(999)123-45-67 becomes +79991234567, again the 12 characters for which maskForNumber() has
    // a mask.
    static const QRegularExpression separators(QStringLiteral("[(\\-)]+"));
    QString bare = text;
    return bare.remove(separators);
}

void TelEditForm::editTelNumber(const QString &number)
{
    // Replaces the text only: the input mask and the add or edit mode stay as the constructor set
    // them.
    ui->lineEdit->setText(number);
}

void TelEditForm::on_ok_pushButton_clicked()
{
    QString text = ui->lineEdit->text();
    text.remove(QLatin1Char(' '));
    ui->lineEdit->setText(text);

    qCDebug(lcDialogs).noquote() << "Inserted tel num: " + text;
    for (int i = 0; i < 3; ++i)
        qCDebug(lcDialogs).noquote() << QStringLiteral("Test %1 result: %2").arg(i + 1).arg(firstMatch(i, text));

    if (matchingPattern(text) < 0) {
        qCDebug(lcDialogs).noquote() << "Invalid tel number";
        Platform::warning(this, tr("Ошибка ввода"),
                          tr("Введен некорректный номер телефона.\n"
                             "Введите номер в одном из форматов:\n"
                             "+x(xxx)xxx-xx-xx\n"
                             "+xx(xxx)xxx-xx-xx\n"
                             "+xxx(xx)xxx-xx-xx\n"
                             "x(xxx)xxx-xx-xx\n"
                             "x(xx)xxx-xx-xx"));
        // The dialog stays open with the entry, so the user can correct it.
        return;
    }

    const QString bare = bareNumber(text);
    qCDebug(lcDialogs).noquote() << "Valid tel number: " + bare;
    if (editMode)
        emit telNumberEdited(bare);
    else
        emit telNumberAdded(bare);
    deleteLater();
}

void TelEditForm::on_cancel_pushButton_clicked()
{
    deleteLater();
}

void TelEditForm::reject()
{
    deleteLater();
}

void TelEditForm::on_closeTelEditFormButton_clicked()
{
    deleteLater();
}
