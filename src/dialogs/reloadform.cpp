#include "reloadform.h"
#include "ui_reloadform.h"

ReloadForm::ReloadForm(QWidget *parent)
    : DialogFrame(parent, Frame::Frameless), ui(new Ui::ReloadForm)
{
    ui->setupUi(this);
    finishFrame();
}

ReloadForm::~ReloadForm()
{
    delete ui;
}

void ReloadForm::on_fullReload_clicked()
{
    // The receiver may wait for a request in flight while this prompt is still
    // on screen: no second click may send a second restart.
    ui->fullReload->setEnabled(false);
    ui->cancelReload->setEnabled(false);
    ended = true;
    emit fullReload();
    deleteLater();
}

void ReloadForm::on_cancelReload_clicked()
{
    ended = true;
    emit rebootCancel();
    deleteLater();
}

void ReloadForm::reject()
{
    if (!ended)
        on_cancelReload_clicked();
}

void ReloadForm::on_closeReloadFormButton_clicked()
{
    on_cancelReload_clicked();
}

void ReloadForm::on_fastReload_clicked()
{
    deleteLater();
}
