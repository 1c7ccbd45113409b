// The remote configuration button: reach a tracker through the remote
// configuration server, or leave the server.
#include "mainwindow.h"
#include "ui_mainwindow.h"

#include "app/applog.h"
#include "app/devicesession.h"
#include "device/deviceinterface.h"
#include "dialogs/remoteconnectform.h"

#include <QDebug>
#include <QPushButton>

void MainWindow::startRemoteConfig()
{
    if (deviceInterface->isRemote()) {
        qCDebug(lcApp) << "Disconnecting from remote config server";
        ui->remCfgButton->setEnabled(false);
        session->waitEndReadStatus();
        deviceInterface->disconnectFromServer();
        ui->remCfgButton->setEnabled(true);
        return;
    }
    qCDebug(lcApp).noquote() << "Start remote configure..." << "/C:15";
    // The link connects inside the dialog's signal and returns at once; the
    // outcome comes as device states.
    auto *form = new RemoteConnectForm(this);
    connect(form, &RemoteConnectForm::connectToServer, deviceInterface, &DeviceInterface::connectToServer);
    form->exec();
}
