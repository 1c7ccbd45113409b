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
        session->beginExclusive();
        deviceInterface->disconnectFromServer();
        ui->remCfgButton->setEnabled(true);
        return;
    }
    // The link takes the IMEI and the password in connectToServer(QString,QString).
    if (deviceInterface->metaObject()->indexOfSlot("connectToServer(QString,QString)") < 0) {
        notAvailableYet(QStringLiteral("startRemoteConfig"));
        return;
    }
    qCDebug(lcApp).noquote() << "Start remote configure..." << "/C:15";
    auto *form = new RemoteConnectForm(this);
    connect(form, SIGNAL(connectToServer(QString, QString)), deviceInterface, SLOT(connectToServer(QString, QString)));
    form->exec();
}
