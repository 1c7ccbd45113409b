#pragma once
#include "dialogframe.h"

namespace Ui {
class EraseForm;
}

// Chooses which memory of the tracker to erase.
class EraseForm : public DialogFrame
{
    Q_OBJECT
public:
    explicit EraseForm(QWidget *parent);
    ~EraseForm() override;

signals:
    void eraseMemory(QString memory);   // "ALL", "EEPROM", "FLASH" or "SDCARD"
    void eraseCancel();

protected:
    // Esc or a close by the window system: the same as the cancel button, once.
    void reject() override;

private slots:
    void on_okButton_clicked();
    void on_cancelButton_clicked();
    void on_closeEraseMemFormButton_clicked();
    void buttonEnable();

private:
    Ui::EraseForm *ui;
    bool ended = false;   // an outcome has been reported
};
