#pragma once
#include "dialogframe.h"

namespace Ui {
class SetupPinForm;
}

// Takes the PIN code (4 to 8 digits) to set on one of the tracker's SIM cards.
// The PIN is masked while typed and never logged.
class SetupPinForm : public DialogFrame
{
    Q_OBJECT
public:
    SetupPinForm(QWidget *parent, int simNum);
    ~SetupPinForm() override;

signals:
    void setPin(QString pin, quint8 simNum);
    void cancelSetPin(quint8 simNum);

protected:
    // Esc or a close by the window system: the same as the cancel button, once.
    void reject() override;

private slots:
    void on_setupButton_clicked();
    void on_cancelButton_clicked();
    void on_closeSetupPinFormButton_clicked();

private:
    Ui::SetupPinForm *ui;
    int simNum = 0;
    bool ended = false;   // an outcome has been reported
};
