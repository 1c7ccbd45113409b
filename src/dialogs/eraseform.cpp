/*
 * Turns the checked memory choice into one signal, or reports a cancel. A click on any choice
 * rechecks whether OK may be enabled. Both outcomes set a shared flag before they emit, and then
 * schedule the deletion of the dialog.
 */
#include "eraseform.h"
#include "ui_eraseform.h"

EraseForm::EraseForm(QWidget *parent)
    : DialogFrame(parent, Frame::Frameless), ui(new Ui::EraseForm)
{
    ui->setupUi(this);
    finishFrame();

    ui->okButton->setEnabled(false);
    connect(ui->eraseEeprom, SIGNAL(clicked()), this, SLOT(buttonEnable()));
    connect(ui->eraseFlash, SIGNAL(clicked()), this, SLOT(buttonEnable()));
    connect(ui->eraseSD, SIGNAL(clicked()), this, SLOT(buttonEnable()));
    connect(ui->eraseAll, SIGNAL(clicked()), this, SLOT(buttonEnable()));
}

EraseForm::~EraseForm()
{
    delete ui;
}

void EraseForm::buttonEnable()
{
    ui->okButton->setEnabled(ui->eraseEeprom->isChecked() || ui->eraseFlash->isChecked()
                             || ui->eraseSD->isChecked() || ui->eraseAll->isChecked());
}

void EraseForm::on_okButton_clicked()
{
    // Set before emitting, so that a close arriving before the deferred deletion makes reject() do
    // nothing instead of reporting a cancel as well.
    ended = true;
    QString memory;
    // The first checked choice in this order wins, so "ALL" overrides a single memory.
    if (ui->eraseAll->isChecked())
        memory = QStringLiteral("ALL");
    else if (ui->eraseEeprom->isChecked())
        memory = QStringLiteral("EEPROM");
    else if (ui->eraseFlash->isChecked())
        memory = QStringLiteral("FLASH");
    else if (ui->eraseSD->isChecked())
        memory = QStringLiteral("SDCARD");
    if (!memory.isEmpty())
        emit eraseMemory(memory);
    deleteLater();
}

void EraseForm::on_cancelButton_clicked()
{
    ended = true;
    emit eraseCancel();
    deleteLater();
}

void EraseForm::reject()
{
    if (!ended)
        on_cancelButton_clicked();
}

void EraseForm::on_closeEraseMemFormButton_clicked()
{
    on_cancelButton_clicked();
}
