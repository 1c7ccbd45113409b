/*
 * Takes a PIN of 4 to 8 digits for one SIM and reports either setPin() or cancelSetPin(), each
 * with the SIM index, before the deferred deletion. The close button and reject() share the cancel
 * path.
 */
#include "setuppinform.h"
#include "ui_setuppinform.h"

#include "platform/desktop.h"

#include <QRegularExpression>
#include <QRegularExpressionValidator>

SetupPinForm::SetupPinForm(QWidget *parent, int simNum)
    : DialogFrame(parent, Frame::Frameless), ui(new Ui::SetupPinForm)
{
    ui->setupUi(this);
    finishFrame();

    // The field takes digits only, so on_setupButton_clicked() has just the length left to check.
    ui->pinLine->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[\\d]+")), this));
    // The openers pass 0 or 1; a negative index keeps SIM 0.
    if (simNum >= 0)
        this->simNum = simNum;
}

SetupPinForm::~SetupPinForm()
{
    delete ui;
}

void SetupPinForm::on_setupButton_clicked()
{
    const QString pin = ui->pinLine->text();
    if (pin.size() >= 4 && pin.size() <= 8) {
        // Set before the emission, so that a reject() arriving before the deletion does not report
        // a cancel as well.
        ended = true;
        emit setPin(pin, quint8(simNum));
        deleteLater();
        return;
    }
    Platform::warning(this, tr("Ошибка ввода"), tr("PIN должен состоять от 4 до 8 цифр"));
}

void SetupPinForm::on_cancelButton_clicked()
{
    ended = true;
    emit cancelSetPin(quint8(simNum));
    deleteLater();
}

void SetupPinForm::reject()
{
    if (!ended)
        on_cancelButton_clicked();
}

void SetupPinForm::on_closeSetupPinFormButton_clicked()
{
    on_cancelButton_clicked();
}
