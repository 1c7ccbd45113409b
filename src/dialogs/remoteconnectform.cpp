/*
 * Collects an IMEI and a password and emits them once the password is not empty. The stored IMEI
 * prefills the field and is rewritten only when the user connects with a different one.
 */
#include "remoteconnectform.h"
#include "ui_remoteconnectform.h"

#include "platform/desktop.h"
#include "platform/settingsstore.h"

RemoteConnectForm::RemoteConnectForm(QWidget *parent)
    : DialogFrame(parent, Frame::Frameless), ui(new Ui::RemoteConnectForm)
{
    ui->setupUi(this);
    finishFrame();

    const QVariant stored = SettingsStore::loadValue(QStringLiteral("RemConf"), QStringLiteral("lastImei"));
    if (!stored.isNull()) {
        ui->imeiLineEdit->setText(stored.toString());
        // Read back from the field, not from the stored value, so that the later comparison uses
        // the text as the field holds it.
        lastImei = ui->imeiLineEdit->text();
    }
}

RemoteConnectForm::~RemoteConnectForm()
{
    delete ui;
}

void RemoteConnectForm::on_connectButton_clicked()
{
    // Returning here keeps the dialog open and leaves the stored IMEI untouched.
    if (ui->passLineEdit->text().isEmpty()) {
        Platform::warning(this, tr("Ошибка"), tr("Не указан пароль терминала"));
        return;
    }
    const QString imei = ui->imeiLineEdit->text();
    if (imei != lastImei) {
        lastImei = imei;
        SettingsStore::saveValue(QStringLiteral("RemConf"), QStringLiteral("lastImei"), imei);
    }
    emit connectToServer(imei, ui->passLineEdit->text());
    deleteLater();
}

void RemoteConnectForm::on_cancelButton_clicked()
{
    deleteLater();
}

void RemoteConnectForm::on_closeRemoteCfgFormButton_clicked()
{
    deleteLater();
}

void RemoteConnectForm::reject()
{
    deleteLater();
}
