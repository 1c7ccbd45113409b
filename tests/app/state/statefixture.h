#pragma once
// A main window form with the device state controller, the status poller and
// the configuration actions around it, as the main window wires them, with
// message boxes and file dialogs answered by the test.
#include "app/configactions.h"
#include "app/devicesession.h"
#include "app/devicestatecontroller.h"
#include "app/statuspoller.h"
#include "config/configdocuments.h"
#include "config/db_worker.h"
#include "device/deviceinterface.h"
#include "platform/appdir.h"
#include "platform/desktop.h"
#include "platform/serialports.h"
#include "platform/settingsstore.h"
#include "platform/timerscale.h"
#include "ui_mainwindow.h"

#include <QFile>
#include <QMainWindow>
#include <QMessageBox>
#include <QTemporaryDir>
#include <memory>

struct ShownBox {
    int icon;
    QString title;
    QString text;
};

class StateFixture
{
public:
    // What the status line says: a text cut to the line is whole in its tool tip.
    QString statusLine() const
    {
        return ui.globalStatusText->toolTip().isEmpty() ? ui.globalStatusText->text()
                                                        : ui.globalStatusText->toolTip();
    }
    // With `withLink` a real device link (no port opened) is built, so its
    // flags can be checked; otherwise the parts run without one. The link
    // runs over `transport` when one is given, and logs in with
    // `devicePassword` when one is given.
    explicit StateFixture(bool withLink = true, Transport *transport = nullptr,
                          const QString &devicePassword = QString())
    {
        Platform::setApplicationDirOverride(dir.path());
        QFile::copy(QStringLiteral(ORVO_FIXTURES_DIR "/devices.db"), dir.path() + QStringLiteral("/devices.db"));
        Platform::setSerialPortOverride({});
        Platform::setMessageBoxHandler([this](QMessageBox &box) {
            boxes.append({box.icon(), box.windowTitle(), box.text()});
            return int(boxAnswers.isEmpty() ? QMessageBox::Ok : boxAnswers.takeFirst());
        });
        Platform::setFileDialogHandler([this](const Platform::FileDialogRequest &r) {
            lastDialog = r;
            return dialogAnswer;
        });
        ui.setupUi(&window);
        db = new DB_Worker(&window);
        db->checkDb();   // as the window does at start; it names the catalogue file
        if (!devicePassword.isEmpty())
            SettingsStore::saveValue(QStringLiteral("Device"), QStringLiteral("DefaultPassword"), devicePassword);
        if (withLink)
            link.reset(transport ? new DeviceInterface(transport) : new DeviceInterface());
        state = new DeviceStateController(&ui, link.get(), db, &window, &window);
        poller = new StatusPoller(&ui, link.get(), db, &window, &window);
        session = new DeviceSession(&ui, state, poller, &window, &window);
        session->setConfigDocuments(&docs);
        actions = new ConfigActions(&ui, &docs, link.get(), session, &window, &window);
        actions->setFirmwareProfile(QStringLiteral("500"), true);
        QObject::connect(actions, &ConfigActions::configurationLoaded, &window,
                         [this](const QDomElement &root) { filledFrom = root.ownerDocument().toString(1); });
        // Navigation as the form alone does it: the row and its page.
        QObject::connect(state, &DeviceStateController::navigationRowRequested, &window, [this](int row) {
            ui.terminalMenu->setCurrentRow(row);
            ui.stackedWidget->setCurrentIndex(row);
        });
        state->connectLink();
        poller->connectLink();
        actions->connectLink();
        if (link) {
            QObject::connect(session, &DeviceSession::enumerateDevices, link.get(), &DeviceInterface::enumerateDevices);
            QObject::connect(session, &DeviceSession::startReadConfiguration, link.get(),
                             &DeviceInterface::readConfiguration);
        }
        ui.stackedWidget->setCurrentIndex(0);
    }
    ~StateFixture()
    {
        // The parts go before the link they are connected to.
        delete actions;
        delete session;
        delete poller;
        delete state;
        link.reset();
        Platform::setMessageBoxHandler({});
        Platform::setFileDialogHandler({});
        Platform::clearSerialPortOverride();
        Platform::setApplicationDirOverride(QString());
    }

    QTemporaryDir dir;
    QMainWindow window;
    Ui::MainWindow ui;
    DB_Worker *db = nullptr;
    std::unique_ptr<DeviceInterface> link;
    ConfigDocuments docs;
    DeviceStateController *state = nullptr;
    StatusPoller *poller = nullptr;
    DeviceSession *session = nullptr;
    ConfigActions *actions = nullptr;

    QList<ShownBox> boxes;
    QList<QMessageBox::StandardButton> boxAnswers;
    Platform::FileDialogRequest lastDialog{Platform::FileDialogKind::Open, {}, {}, {}};
    QString dialogAnswer;
    QString filledFrom;
};
