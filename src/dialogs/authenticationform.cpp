#include "authenticationform.h"
#include "ui_authenticationform.h"

AuthenticationForm::AuthenticationForm(QWidget *parent, int mode)
    : DialogFrame(parent, Frame::Frameless), ui(new Ui::AuthenticationForm), mode(mode)
{
    ui->setupUi(this);
    finishFrame();

    connect(ui->passLine, SIGNAL(textEdited(QString)), this, SLOT(passEdited()));
    ui->okButton->setEnabled(false);
    ui->auth_title_lbl->setText(mode == FileSystemCode ? tr("Введите код разработчика")
                                                       : tr("Введите пароль"));
}

AuthenticationForm::~AuthenticationForm()
{
    delete ui;
}

void AuthenticationForm::passEdited()
{
    if (ui->passLine->text().isEmpty()) {
        ui->okButton->setEnabled(false);
        return;
    }
    ui->okButton->setEnabled(true);
    ui->passLine->setFocus(Qt::OtherFocusReason);
}

void AuthenticationForm::on_okButton_clicked()
{
    const QString text = ui->passLine->text();
    if (text.isEmpty())
        return;
    ended = true;
    // Answered, it leaves the screen at once: what the answer brings (a box
    // that runs its own event loop) does not open over it.
    hide();
    // Sent exactly as typed: blanks are allowed in a password.
    if (mode == FileSystemCode)
        emit fsLoginOk(text);
    else
        emit passUpdated(text);
    deleteLater();
}

void AuthenticationForm::on_cancelButton_clicked()
{
    ended = true;
    hide();
    if (mode == FileSystemCode)
        emit fsLoginCanceled();
    else
        emit authenticationCanceled();
    deleteLater();
}

void AuthenticationForm::dismiss()
{
    ended = true;
    hide();
    deleteLater();
}

void AuthenticationForm::reject()
{
    if (!ended)
        on_cancelButton_clicked();
}

void AuthenticationForm::on_closeAuthFormButton_clicked()
{
    on_cancelButton_clicked();
}
