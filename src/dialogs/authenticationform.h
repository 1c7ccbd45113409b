#pragma once
#include "dialogframe.h"

namespace Ui {
class AuthenticationForm;
}

// Asks for the tracker's password (mode 0) or for the developer code of the
// tracker's file system (mode 1) and hands the text on as typed; the tracker
// decides whether it is right. The text is always masked and never logged.
class AuthenticationForm : public DialogFrame
{
    Q_OBJECT
public:
    enum Mode { DevicePassword = 0, FileSystemCode = 1 };

    AuthenticationForm(QWidget *parent, int mode);
    ~AuthenticationForm() override;

    // The question is void (what asked it has ended): the dialog goes without
    // an outcome.
    void dismiss();

signals:
    void passUpdated(QString password);     // mode 0
    void authenticationCanceled();          // mode 0
    void fsLoginOk(QString code);           // mode 1
    void fsLoginCanceled();                 // mode 1

protected:
    // Esc or a close by the window system: the same as the cancel button, once.
    void reject() override;

private slots:
    void on_okButton_clicked();
    void on_cancelButton_clicked();
    void on_closeAuthFormButton_clicked();
    void passEdited();

private:
    Ui::AuthenticationForm *ui;
    int mode;
    bool ended = false;   // an outcome has been reported
};
