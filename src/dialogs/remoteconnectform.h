#pragma once
#include "dialogframe.h"

namespace Ui {
class RemoteConnectForm;
}

// Asks for the IMEI and the password of a tracker reached through the remote
// configuration server. It remembers the last IMEI (RemConf/lastImei, never
// the password) and hands both texts, as typed, to the link by connectToServer.
class RemoteConnectForm : public DialogFrame
{
    Q_OBJECT
public:
    explicit RemoteConnectForm(QWidget *parent);
    ~RemoteConnectForm() override;

signals:
    void connectToServer(QString imei, QString password);

protected:
    // Esc or a close by the window system ends the dialog like the cancel button.
    void reject() override;

private slots:
    void on_connectButton_clicked();
    void on_cancelButton_clicked();
    void on_closeRemoteCfgFormButton_clicked();

private:
    Ui::RemoteConnectForm *ui;
    QString lastImei;
};
