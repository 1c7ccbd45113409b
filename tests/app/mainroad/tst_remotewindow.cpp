// Remote configuration from the window: the remote button's dialog connects
// through the loopback server to a simulated tracker, the window shows it as
// a remote tracker, and the button leaves the server again; the server's
// refusals reach the person as the window's messages.
#include "app/devicestatecontroller.h"
#include "app/mainwindow.h"
#include "device/devicetypes.h"
#include "dialogs/authenticationform.h"
#include "dialogs/remoteconnectform.h"
#include "platform/appdir.h"
#include "platform/desktop.h"
#include "platform/serialports.h"
#include "platform/settingsstore.h"
#include "platform/timerscale.h"
#include "refusingport.h"
#include "remoteconfigserver.h"
#include "simulatedtracker.h"

#include <QAbstractButton>
#include <QEventLoop>
#include <QLabel>
#include <QLineEdit>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

namespace {
const QString kImei = QStringLiteral("356938035643809");
const QString kPassword = QStringLiteral("75319");
} // namespace

class TstRemoteWindow : public QObject
{
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<SimulatedTracker> sim;
    std::unique_ptr<RemoteConfigServer> server;
    std::unique_ptr<MainWindow> window;
    QStringList boxes;

    DeviceStateController *state() const { return window->findChild<DeviceStateController *>(); }
    void setting(const QString &key, const QVariant &value)
    {
        QSettings(dir->filePath("settings.conf"), QSettings::IniFormat).setValue(key, value);
    }
    QString statusText() const { return window->findChild<QLabel *>("globalStatusText")->text(); }
    // A new window connected through the server with a wrong password: the
    // read waits at the tracker's login with the prompt open (null when not).
    AuthenticationForm *connectAtThePrompt()
    {
        window = std::make_unique<MainWindow>();
        window->buildAllPages();
        if (!QTest::qWaitFor([this] { return state()->globalState() == STATE_DISCONNECTED; }, 10000))
            return nullptr;
        pressRemoteButton(kImei, QStringLiteral("999"));
        AuthenticationForm *prompt = nullptr;
        (void)QTest::qWaitFor([&] { return (prompt = window->findChild<AuthenticationForm *>()) != nullptr; }, 20000);
        return prompt;
    }
    static void enterPassword(AuthenticationForm *prompt, const QString &password)
    {
        prompt->findChild<QLineEdit *>("passLine")->setText(password);
        prompt->findChild<QAbstractButton *>("okButton")->setEnabled(true);
        prompt->findChild<QAbstractButton *>("okButton")->click();
    }

    // Presses the remote button; the dialog it runs is filled and confirmed.
    void pressRemoteButton(const QString &imei = QString(), const QString &password = QString())
    {
        bool filled = false;
        if (!imei.isNull()) {
            QTimer::singleShot(0, this, [&] {
                auto *form = window->findChild<RemoteConnectForm *>();
                if (!form)
                    return;
                form->findChild<QLineEdit *>("imeiLineEdit")->setText(imei);
                form->findChild<QLineEdit *>("passLineEdit")->setText(password);
                form->findChild<QAbstractButton *>("connectButton")->click();
                filled = true;
            });
        }
        window->findChild<QAbstractButton *>("remCfgButton")->click();
        if (!imei.isNull())
            QVERIFY(filled);
    }

private slots:
    void init()
    {
        dir = std::make_unique<QTemporaryDir>();
        QVERIFY(QFile::copy(QStringLiteral(ORVO_FIXTURE_DB), dir->filePath("devices.db")));
        Platform::setApplicationDirOverride(dir->path());
        setting("Device/DefaultPassword", "1234");
        boxes.clear();
        Platform::setMessageBoxHandler([this](QMessageBox &box) {
            boxes.append(box.text());
            return int(QMessageBox::Ok);
        });
        Platform::setSerialPortOverride({});
        Platform::setTimerScale(0.05);

        sim = std::make_unique<SimulatedTracker>();
        QVERIFY(sim->loadProfile(QStringLiteral("fw500_2")));
        sim->setParameter(QStringLiteral("imei"), kImei);
        sim->setParameter(QStringLiteral("password"), kPassword);
        sim->setParameter(QStringLiteral("device_name"), QStringLiteral("Bus12"));
        QVERIFY(sim->start());
        server = std::make_unique<RemoteConfigServer>(SettingsStore::defaultScramblingKey());
        server->addTracker(kImei, sim.get());
        QVERIFY2(server->listen(), qPrintable(server->lastError()));
        setting("UpdateServer/IP", "127.0.0.1");
        setting("UpdateServer/Port", server->port());
    }
    void cleanup()
    {
        window.reset();
        server.reset();
        sim.reset();
        Platform::setTimerScale(1.0);
        Platform::clearSerialPortOverride();
        Platform::setMessageBoxHandler({});
        Platform::setApplicationDirOverride(QString());
        dir.reset();
    }

    void remoteSessionFromTheButton()
    {
        window = std::make_unique<MainWindow>();
        window->buildAllPages();
        QTRY_COMPARE_WITH_TIMEOUT(state()->globalState(), int(STATE_DISCONNECTED), 10000);
        QSignalSpy loggedIn(server.get(), &RemoteConfigServer::loggedIn);
        QSignalSpy closed(server.get(), &RemoteConfigServer::sessionClosed);

        pressRemoteButton(kImei, kPassword);
        QTRY_COMPARE_WITH_TIMEOUT(state()->globalState(), int(STATE_READY), 20000);
        QCOMPARE(loggedIn.size(), 1);
        QCOMPARE(statusText(), QStringLiteral("Терминал подключен удаленно"));
        QCOMPARE(window->findChild<QLineEdit *>("nameLine")->text(), QStringLiteral("Bus12"));
        QVERIFY(server->relayedCommands().contains(QStringLiteral("REMOTE ") + kPassword));
        QCOMPARE(QSettings(dir->filePath("settings.conf"), QSettings::IniFormat).value("RemConf/lastImei").toString(),
                 kImei);

        // Pressed again: the window leaves the server without a question.
        pressRemoteButton();
        // The update check reaches the same server on a connection of its
        // own, which may close at any time: only the tracker's session counts.
        const auto sessionEnds = [&closed] {
            QList<QVariantList> ends;
            for (const QVariantList &c : qAsConst(closed)) {
                if (c.value(0).toString() == kImei)
                    ends << c;
            }
            return ends;
        };
        QTRY_COMPARE_WITH_TIMEOUT(sessionEnds().size(), 1, 20000);
        QCOMPARE(sessionEnds().at(0), (QVariantList{kImei, true}));
        QTRY_COMPARE_WITH_TIMEOUT(state()->globalState(), int(STATE_DISCONNECTED), 10000);
        QCOMPARE(statusText(), QStringLiteral("Ожидание подключения терминала"));
        QVERIFY(window->findChild<QAbstractButton *>("remCfgButton")->isEnabled());
        QVERIFY(boxes.isEmpty());
    }

    // A restart through the server while its box stays open: the session
    // closes and its socket goes while the box is open; nothing of it is used
    // afterwards (the sanitizer build watches this one), and the window ends
    // without a tracker.
    void restartWithTheBoxLeftOpen()
    {
        window = std::make_unique<MainWindow>();
        window->buildAllPages();
        QTRY_COMPARE_WITH_TIMEOUT(state()->globalState(), int(STATE_DISCONNECTED), 10000);
        pressRemoteButton(kImei, kPassword);
        QTRY_COMPARE_WITH_TIMEOUT(state()->globalState(), int(STATE_READY), 20000);
        QSignalSpy closed(server.get(), &RemoteConfigServer::sessionClosed);
        const QString restarting = QStringLiteral("Терминал перезагружается...");
        // The box runs its own event loop, as a modal box does, until the
        // server's session has closed and a while after.
        Platform::setMessageBoxHandler([this, &closed, restarting](QMessageBox &box) {
            boxes.append(box.text());
            if (box.text() != restarting)
                return int(QMessageBox::Ok);
            QEventLoop open;
            int passesAfterClose = 0;
            QTimer check;
            connect(&check, &QTimer::timeout, &open, [&] {
                if (!closed.isEmpty() && ++passesAfterClose > 20)
                    open.quit();
            });
            check.start(5);
            QTimer::singleShot(30000, &open, &QEventLoop::quit);
            open.exec();
            return int(QMessageBox::Ok);
        });
        emit state()->rebootDev();
        QTRY_VERIFY_WITH_TIMEOUT(boxes.contains(restarting), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(!closed.isEmpty(), 20000);
        QCOMPARE(server->relayedCommands().last(), QStringLiteral("RELOAD"));
        QTRY_COMPARE_WITH_TIMEOUT(state()->globalState(), int(STATE_DISCONNECTED), 10000);
        QCOMPARE(boxes.count(restarting), 1);
    }

    // Through the server a cancelled password prompt leaves the server: the
    // tracker's session ends, the status line says why, and the remote
    // button connects anew and asks again.
    void cancelledPasswordLeavesTheServer_data()
    {
        QTest::addColumn<bool>("wrongFirst");
        QTest::newRow("first prompt") << false;
        QTest::newRow("after a wrong password") << true;
    }
    void cancelledPasswordLeavesTheServer()
    {
        QFETCH(bool, wrongFirst);
        QSignalSpy closed(server.get(), &RemoteConfigServer::sessionClosed);
        QPointer<AuthenticationForm> prompt = connectAtThePrompt();
        QVERIFY(prompt);
        if (wrongFirst) {
            const QPointer<AuthenticationForm> first = prompt;
            enterPassword(prompt, QStringLiteral("888"));
            QTRY_VERIFY_WITH_TIMEOUT(boxes.contains(QStringLiteral("Неверный пароль")), 20000);
            QTRY_VERIFY_WITH_TIMEOUT(!first && (prompt = window->findChild<AuthenticationForm *>()), 20000);
        }
        boxes.clear();
        prompt->findChild<QAbstractButton *>("cancelButton")->click();
        QTRY_VERIFY_WITH_TIMEOUT(closed.contains(QVariantList{kImei, true}), 20000);
        QCOMPARE(state()->globalState(), int(STATE_AUTH_ERROR));
        QCOMPARE(statusText(), QStringLiteral("Ошибка авторизации"));
        QVERIFY(window->findChild<QLineEdit *>("nameLine")->text().isEmpty());
        QVERIFY(boxes.isEmpty());

        pressRemoteButton(kImei, kPassword);
        QTRY_COMPARE_WITH_TIMEOUT(state()->globalState(), int(STATE_READY), 20000);
        QCOMPARE(window->findChild<QLineEdit *>("nameLine")->text(), QStringLiteral("Bus12"));
        QVERIFY(boxes.isEmpty());
    }

    // The server going while the prompt is open ends the read that asked:
    // the prompt goes with it, the drop is told.
    void promptEndsWithTheServer()
    {
        QPointer<AuthenticationForm> prompt = connectAtThePrompt();
        QVERIFY(prompt);
        server.reset();
        QTRY_VERIFY_WITH_TIMEOUT(boxes.contains(QStringLiteral("Ошибка обмена данными с сервером конфигурирования!")),
                                 20000);
        QTRY_VERIFY(!prompt || !prompt->isVisible());
        QTRY_COMPARE_WITH_TIMEOUT(state()->globalState(), int(STATE_DISCONNECTED), 10000);
    }

    void refusalsReachThePerson_data()
    {
        QTest::addColumn<QString>("imei");
        QTest::addColumn<int>("trackerState");
        QTest::addColumn<bool>("serverDown");
        QTest::addColumn<QString>("box");
        QTest::addColumn<int>("finalState");
        QTest::newRow("not registered") << "111" << int(RemoteConfigServer::TrackerState::Online) << false
                                        << "Терминал не подключен к серверу!" << int(STATE_DISCONNECTED);
        QTest::newRow("busy") << kImei << int(RemoteConfigServer::TrackerState::Busy) << false
                              << "Терминал уже конфигурируется!" << int(STATE_DISCONNECTED);
        QTest::newRow("no server") << kImei << int(RemoteConfigServer::TrackerState::Online) << true
                                   << "Сервер конфигурирования недоступен!" << int(STATE_REMOTE_SERVER_UNAVAILABLE);
        QTest::newRow("tracker not answering") << kImei << int(RemoteConfigServer::TrackerState::NotAnswering) << false
                                               << "Терминал не отвечает серверу конфигурирования!"
                                               << int(STATE_DISCONNECTED);
    }
    void refusalsReachThePerson()
    {
        QFETCH(QString, imei);
        QFETCH(int, trackerState);
        QFETCH(bool, serverDown);
        QFETCH(QString, box);
        QFETCH(int, finalState);
        server->setTrackerState(kImei, RemoteConfigServer::TrackerState(trackerState));
        RefusingPort noServer;
        if (serverDown) {
            QVERIFY(noServer.port() != 0);
            setting("UpdateServer/Port", noServer.port());
        }
        window = std::make_unique<MainWindow>();
        window->buildAllPages();
        QTRY_COMPARE_WITH_TIMEOUT(state()->globalState(), int(STATE_DISCONNECTED), 10000);
        pressRemoteButton(imei, kPassword);
        QTRY_VERIFY_WITH_TIMEOUT(boxes.contains(box), 20000);
        QTRY_COMPARE_WITH_TIMEOUT(state()->globalState(), finalState, 10000);
        QVERIFY(sim->receivedCommands().isEmpty());
        QCOMPARE(boxes.size(), 1);
    }

    // The tracker reconnects behind the server while the write's element is
    // on its way: the box says the write was cut by a new session (not that
    // the link was lost), the status line names it, and the new session is
    // read and ready again.
    void newSessionMidWriteIsTold()
    {
        window = std::make_unique<MainWindow>();
        window->buildAllPages();
        QTRY_COMPARE_WITH_TIMEOUT(state()->globalState(), int(STATE_DISCONNECTED), 10000);
        pressRemoteButton(kImei, kPassword);
        QTRY_COMPARE_WITH_TIMEOUT(state()->globalState(), int(STATE_READY), 20000);
        auto *name = window->findChild<QLineEdit *>(QStringLiteral("nameLine"));
        name->selectAll();
        QTest::keyClick(name, Qt::Key_Delete);
        QTest::keyClicks(name, QStringLiteral("Truck7"));
        QTest::keyClick(name, Qt::Key_Return);
        auto *write = window->findChild<QAbstractButton *>(QStringLiteral("writeConfigButton"));
        QTRY_VERIFY_WITH_TIMEOUT(write->isEnabled(), 10000);
        server->reconnectDuring(QStringLiteral("NAME .*"), 300, 100);
        Platform::setMessageBoxHandler([this](QMessageBox &box) {
            boxes.append(box.text());
            return int(box.standardButtons() & QMessageBox::Yes ? QMessageBox::Yes : QMessageBox::Ok);
        });
        QStringList lines;
        QTimer watch;
        connect(&watch, &QTimer::timeout, this, [&] {
            // The whole text of a line cut to its width is its tooltip.
            const QString shown = window->findChild<QLabel *>("globalStatusText")->toolTip() + statusText();
            if (!lines.contains(shown))
                lines << shown;
        });
        watch.start(5);
        write->click();
        QTRY_COMPARE_WITH_TIMEOUT(boxes.size(), 2, 20000);   // the question, then the report
        const QString report = boxes.last();
        QVERIFY2(report.contains(QStringLiteral("сервер конфигурирования сообщил о новом сеансе терминала")),
                 qPrintable(report));
        QVERIFY(!report.contains(QStringLiteral("Связь с терминалом прервалась")));
        QVERIFY(report.contains(QStringLiteral("остаются не записанными")));
        QTRY_VERIFY_WITH_TIMEOUT(lines.join('|').contains(QStringLiteral("о новом сеансе терминала")), 10000);
        // The new session is read, after the write's element was answered.
        QTRY_COMPARE_WITH_TIMEOUT(server->relayedCommands().count(QStringLiteral("WHO")), 2, 20000);
        QCOMPARE(server->relayedCommands().at(server->relayedCommands().lastIndexOf(QStringLiteral("WHO")) - 1),
                 QStringLiteral("NAME Truck7"));
        QTRY_COMPARE_WITH_TIMEOUT(state()->globalState(), int(STATE_READY), 20000);
        QCOMPARE(sim->receivedCommands(), server->relayedCommands());
        // The note stays its while, the line then says where the tracker is.
        QTRY_COMPARE_WITH_TIMEOUT(statusText(), QStringLiteral("Терминал подключен удаленно"), 10000);
    }

    // The server going away in the middle of a session is told; the window
    // then waits for a tracker as after any end of the link.
    void serverDroppingMidSessionIsTold()
    {
        window = std::make_unique<MainWindow>();
        window->buildAllPages();
        QTRY_COMPARE_WITH_TIMEOUT(state()->globalState(), int(STATE_DISCONNECTED), 10000);
        pressRemoteButton(kImei, kPassword);
        QTRY_COMPARE_WITH_TIMEOUT(state()->globalState(), int(STATE_READY), 20000);
        QVERIFY(boxes.isEmpty());
        server.reset();
        QTRY_VERIFY_WITH_TIMEOUT(boxes.contains(QStringLiteral("Ошибка обмена данными с сервером конфигурирования!")),
                                 20000);
        QTRY_COMPARE_WITH_TIMEOUT(state()->globalState(), int(STATE_DISCONNECTED), 10000);
        QCOMPARE(statusText(), QStringLiteral("Ожидание подключения терминала"));
    }
};

QTEST_MAIN(TstRemoteWindow)
#include "tst_remotewindow.moc"
