#include "statefixture.h"

#include "faketransport.h"

#include "device/devicetypes.h"
#include "platform/hotplug.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QMessageBox>
#include <QTimer>
#include <QSignalSpy>
#include <QtTest>

namespace {
// A device choice dialog as the state controller expects one.
class FakeChooser : public QDialog
{
    Q_OBJECT
public:
    using QDialog::QDialog;
    QStringList devices;
signals:
    void selectDeviceIndex(int index);
};
} // namespace

class TestDeviceState : public QObject
{
    Q_OBJECT
private slots:
    void init() { Platform::setTimerScale(0.01); }
    void cleanup() { Platform::setTimerScale(1.0); }

    void stateReactions_data();
    void stateReactions();
    void readyRestartsPollingUnlessWaiting();
    void remoteTexts();
    void resultBoxesReturnToReady_data();
    void resultBoxesReturnToReady();
    void rebootBoxClosesItselfAndQuitsAfterWrite();
    void rebootBoxClosedEarlyLeavesNoTimer();
    void refreshInNotRespondingAsksBeforeDroppingChanges();
    void hotPlugRestartsEnumeration();
    void deviceChoiceOneDialogAtATime();
    void fsLoginListsRootOncePerConnection();
    void fileTransferProgressAndFirmwareUpload();
    void passingLineEndsWithTheNextState();
    void withdrawnQuestionClosesOrIsNeverShown();
    void readWithoutSomeGroupsNamesThem();
};

// Expected controls: read, restart, save, refresh, write, erase, updateFw,
// navigation, abort; '1' on, '0' off, '_' untouched. Busy: '1', '0' or '_'.
void TestDeviceState::stateReactions_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("controls");
    QTest::addColumn<QChar>("busy");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("stateAfter");

    QTest::newRow("0 disconnected") << 0 << "00_10001_" << QChar('0') << "Ожидание подключения терминала" << 0;
    QTest::newRow("1 connected") << 1 << "11_______" << QChar('_') << "Терминал подключен" << 1;
    QTest::newRow("2 ready") << 2 << "111111_10" << QChar('0') << "Терминал подключен" << 2;
    QTest::newRow("3 read config") << 3 << "0000_000_" << QChar('1') << "Считывание конфигурации" << 3;
    QTest::newRow("5 write config") << 5 << "00_00000_" << QChar('1') << "Запись конфигурации" << 5;
    QTest::newRow("6 read error") << 6 << "1__1___1_" << QChar('0') << "Ошибка чтения конфигурации" << 6;
    QTest::newRow("8 not respond") << 8 << "_1_1___1_" << QChar('0') << "Терминал не отвечает" << 8;
    QTest::newRow("9 auth error") << 9 << "___1_____" << QChar('0') << "Ошибка авторизации" << 9;
    QTest::newRow("10 reload") << 10 << "00_00001_" << QChar('0') << "Ожидание подключения терминала" << 0;
    QTest::newRow("20 read file") << 20 << "000000001" << QChar('1') << "Чтение файла" << 20;
    QTest::newRow("21 write file") << 21 << "000000001" << QChar('1') << "Запись файла" << 21;
    QTest::newRow("27 update app") << 27 << "00000000_" << QChar('1') << "Загрузка обновления" << 27;
    QTest::newRow("4 poll in flight") << 4 << "_________" << QChar('_') << "unchanged" << 4;
    QTest::newRow("37 unknown") << 37 << "_________" << QChar('_') << "unchanged" << 37;
}

void TestDeviceState::stateReactions()
{
    QFETCH(int, code);
    QFETCH(QString, controls);
    QFETCH(QChar, busy);
    QFETCH(QString, text);
    QFETCH(int, stateAfter);

    // Run each code from all-on and from all-off, so "untouched" shows as
    // keeping the earlier value.
    for (bool before : {true, false}) {
        StateFixture f;
        const QList<QWidget *> widgets = {f.ui.readConfigButton, f.ui.restartButton,    f.ui.saveFileButton,
                                          f.ui.refreshButton,    f.ui.writeConfigButton, f.ui.eraseMemButton,
                                          f.ui.updateFwButton,   f.ui.terminalMenu,      f.ui.abortFSOperate};
        for (QWidget *w : widgets)
            w->setEnabled(before);
        f.state->setDeviceBusy(before);
        f.ui.globalStatusText->setText(QStringLiteral("unchanged"));

        f.state->setGlobalState(code);

        QCOMPARE(f.state->globalState(), stateAfter);
        for (int i = 0; i < widgets.size(); ++i) {
            const bool expected = controls.at(i) == QLatin1Char('_') ? before : controls.at(i) == QLatin1Char('1');
            QVERIFY2(widgets.at(i)->isEnabled() == expected,
                     qPrintable(QStringLiteral("%1 from %2").arg(widgets.at(i)->objectName()).arg(before)));
        }
        const bool expectedBusy = busy == QLatin1Char('_') ? before : busy == QLatin1Char('1');
        QCOMPARE(f.state->deviceBusy(), expectedBusy);
        QCOMPARE(f.statusLine(), text);
    }
}

void TestDeviceState::readyRestartsPollingUnlessWaiting()
{
    StateFixture f;
    f.state->setGlobalState(STATE_STATUS_REQUEST);
    f.state->setGlobalState(STATE_READY);
    QVERIFY(f.state->deviceReady());
    QVERIFY(f.poller->statusPollTimer()->isActive());

    // A running tank calibration keeps the navigation locked.
    f.state->setCalibrationActive(true);
    f.ui.terminalMenu->setEnabled(false);
    f.state->setGlobalState(STATE_READY);
    QVERIFY(!f.ui.terminalMenu->isEnabled());
    f.state->setCalibrationActive(false);

    // A disconnection stops the poll and clears the upload flag of the link.
    f.link->setFwUpdateMode(true);
    f.state->setGlobalState(STATE_DISCONNECTED);
    QVERIFY(!f.poller->statusPollTimer()->isActive());
    QVERIFY(!f.link->fwUpdateMode());
    QVERIFY(!f.state->deviceReady());

    // An action hands its work to the link and waits for nothing: no event
    // runs inside the hand-over, even with a poll in flight.
    f.state->setGlobalState(STATE_STATUS_REQUEST);
    bool ranInside = false;
    QTimer::singleShot(0, [&] { ranInside = true; });
    f.poller->waitEndReadStatus();
    QVERIFY(!ranInside);
    QVERIFY(!f.poller->statusPollTimer()->isActive());
    QTRY_VERIFY(ranInside);
}

void TestDeviceState::remoteTexts()
{
    auto *relay = new FakeTransport;
    relay->remote = true;
    StateFixture f(true, relay);
    f.state->setGlobalState(STATE_READ_CONFIG);
    QCOMPARE(f.statusLine(), QStringLiteral("Удаленное считывание конфигурации"));
    f.state->setGlobalState(STATE_READY);
    QCOMPARE(f.statusLine(), QStringLiteral("Терминал подключен удаленно"));
}

void TestDeviceState::resultBoxesReturnToReady_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("pinSim");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");

    QTest::newRow("11") << 11 << 0 << "Установка PIN" << "PIN на SIM0 успешно установлен";
    QTest::newRow("12") << 12 << 1 << "Установка PIN" << "PIN на SIM1 не установлен";
    QTest::newRow("14") << 14 << 0 << "Установка PIN" << "Ошибка отключения PIN на SIM0";
    QTest::newRow("15") << 15 << -1 << "Смена пароля" << "Пароль успешно измёнен";
    QTest::newRow("16") << 16 << -1 << "Смена пароля" << "Ошибка изменения пароля";
    QTest::newRow("34") << 34 << -1 << "Удаленное конфигурирование" << "Ошибка включения удаленного конфигурирования";
    QTest::newRow("35") << 35 << -1 << "Удаленное конфигурирование" << "Удаленное конфигурирование успешно отключено";
}

void TestDeviceState::resultBoxesReturnToReady()
{
    QFETCH(int, code);
    QFETCH(int, pinSim);
    QFETCH(QString, title);
    QFETCH(QString, text);

    StateFixture f;
    f.state->setPinSimNum(pinSim);
    f.ui.usePin0CheckBox->setChecked(false);
    f.ui.usePin1CheckBox->setChecked(true);
    f.ui.enableRemCfg->setChecked(true);
    f.state->setGlobalState(code);
    // Back to ready at once; the box opens from the event loop, where the
    // poll may already have moved the state on.
    QCOMPARE(f.state->globalState(), int(STATE_READY));
    QCOMPARE(f.state->pinSimNum(), -1);
    QTRY_COMPARE(f.boxes.size(), 1);
    QCOMPARE(f.boxes.first().title, title);
    QCOMPARE(f.boxes.first().text, text);
    if (code == 12)
        QVERIFY(!f.ui.usePin1CheckBox->isChecked());
    if (code == 14)
        QVERIFY(f.ui.usePin0CheckBox->isChecked());
    if (code == 34 || code == 35)
        QVERIFY(!f.ui.enableRemCfg->isChecked());
}

void TestDeviceState::rebootBoxClosesItselfAndQuitsAfterWrite()
{
    StateFixture f;
    // The real box, which must close by itself; what the window shows while it
    // is up is taken as it opens (the reboot timer may end while it closes).
    bool shown = false;
    bool refreshOffWhileShown = false;
    bool rebootTimerWhileShown = false;
    Platform::setMessageBoxHandler([&](QMessageBox &box) {
        shown = true;
        refreshOffWhileShown = !f.ui.refreshButton->isEnabled();
        rebootTimerWhileShown = f.state->rebootTimer()->isActive();
        return box.exec();
    });
    int quits = 0;
    QObject::connect(f.state, &DeviceStateController::quitRequested, [&] { ++quits; });
    f.state->setQuitAfterWrite(true);
    // Nobody presses OK: the call returns only because the box closed itself.
    f.state->setGlobalState(STATE_RELOAD);
    QCOMPARE(quits, 1);
    QCOMPARE(f.state->globalState(), int(STATE_DISCONNECTED));
    QTRY_VERIFY(shown);   // the box opens from the event loop
    QVERIFY(refreshOffWhileShown);
    QVERIFY(rebootTimerWhileShown);
    QTRY_VERIFY(f.ui.refreshButton->isEnabled());   // the reboot timer gives it back
}

void TestDeviceState::rebootBoxClosedEarlyLeavesNoTimer()
{
    StateFixture f;
    f.state->setFwUpdateInProgress(true);
    f.state->setGlobalState(STATE_RELOAD);   // the handler "presses OK" as the box opens
    QTRY_COMPARE(f.boxes.size(), 1);
    QCOMPARE(f.boxes.first().text, QStringLiteral("Обновление прошивки..."));
    QCOMPARE(f.boxes.first().title, QStringLiteral("Обновление прошивки"));
    // The box's closing timer went with the box: waiting past it is harmless.
    QTest::qWait(Platform::scaledMs(7000) * 2);
    QCOMPARE(f.state->globalState(), int(STATE_DISCONNECTED));
}

void TestDeviceState::refreshInNotRespondingAsksBeforeDroppingChanges()
{
    StateFixture f(false);
    QSignalSpy reads(f.session, &DeviceSession::startReadConfiguration);
    QSignalSpy enumerations(f.session, &DeviceSession::enumerateDevices);
    QVERIFY(f.docs.replaceElement(QStringLiteral("device_name"), {QStringLiteral("name"), QStringLiteral("truck")}));
    f.state->setGlobalState(STATE_NOT_RESPOND);

    f.boxAnswers = {QMessageBox::No};
    f.session->refreshDeviceList();
    QCOMPARE(f.boxes.size(), 1);
    QCOMPARE(f.boxes.first().icon, int(QMessageBox::Question));
    QCOMPARE(f.boxes.first().title, QStringLiteral("Чтение конфигурации"));
    QVERIFY(f.docs.hasPendingChanges());
    QCOMPARE(reads.count(), 0);

    f.boxAnswers = {QMessageBox::Yes};
    f.session->refreshDeviceList();
    QVERIFY(!f.docs.hasPendingChanges());
    QCOMPARE(reads.count(), 1);
    QCOMPARE(enumerations.count(), 0);

    // Without pending changes nothing is asked; outside state 8 the ports are scanned.
    f.session->refreshDeviceList();
    QCOMPARE(f.boxes.size(), 2);
    QCOMPARE(reads.count(), 2);
    f.state->setGlobalState(STATE_READY);
    f.session->refreshDeviceList();
    QCOMPARE(enumerations.count(), 1);
}

void TestDeviceState::hotPlugRestartsEnumeration()
{
    StateFixture f(false);
    QTimer *timer = f.state->enumerateTimer();
    f.state->startEnumeration();
    QCOMPARE(timer->interval(), Platform::scaledMs(100));
    timer->stop();

    Platform::HotPlugNotifier::simulateChange();   // no link: 1500 ms
    QVERIFY(timer->isActive());
    QCOMPARE(timer->interval(), Platform::scaledMs(1500));
    Platform::HotPlugNotifier::simulateChange();   // timer running: restarted with 300 ms
    QCOMPARE(timer->interval(), Platform::scaledMs(300));
    timer->stop();

    f.state->setGlobalState(STATE_STATUS_REQUEST);
    f.state->setGlobalState(STATE_READY);
    QVERIFY(f.poller->statusPollTimer()->isActive());
    Platform::HotPlugNotifier::simulateChange();   // a link exists: 300 ms, poll stopped
    QCOMPARE(timer->interval(), Platform::scaledMs(300));
    QVERIFY(!f.poller->statusPollTimer()->isActive());
    timer->stop();

    f.state->setDeviceBusy(true);   // a read, write or transfer runs: nothing
    Platform::HotPlugNotifier::simulateChange();
    QVERIFY(!timer->isActive());
}

void TestDeviceState::deviceChoiceOneDialogAtATime()
{
    StateFixture f;
    int made = 0;
    QPointer<FakeChooser> dialog;
    f.state->setDeviceChooser([&](QWidget *parent, const QStringList &devices) -> QDialog * {
        ++made;
        auto *d = new FakeChooser(parent);
        d->setAttribute(Qt::WA_DeleteOnClose);
        d->devices = devices;
        dialog = d;
        return d;
    });
    f.state->showDeviceList({QStringLiteral("AVL1"), QStringLiteral("AVL2")});
    f.state->showDeviceList({QStringLiteral("AVL3")});   // dropped while the first is open
    QCOMPARE(made, 1);
    QVERIFY(f.state->selectDeviceForm());
    QCOMPARE(dialog->devices.size(), 2);

    QTest::ignoreMessage(QtDebugMsg, "Select device canceled  0");
    dialog->reject();
    QTRY_VERIFY(dialog.isNull());
    QVERIFY(!f.state->selectDeviceForm());
    f.state->showDeviceList({QStringLiteral("AVL3")});
    QCOMPARE(made, 2);
}

void TestDeviceState::fsLoginListsRootOncePerConnection()
{
    StateFixture f(false);
    QSignalSpy roots(f.state, &DeviceStateController::getRootDirectories);
    f.state->fileSystemLoggedIn();
    f.state->setGlobalState(STATE_FS_LOGIN_OK);
    f.state->fileSystemLoggedIn();
    f.state->setGlobalState(STATE_FS_LOGIN_OK);
    QCOMPARE(roots.count(), 1);
    QCOMPARE(f.state->globalState(), int(STATE_READY));
    f.state->setGlobalState(STATE_DISCONNECTED);
    f.state->fileSystemLoggedIn();
    QCOMPARE(roots.count(), 2);
}

void TestDeviceState::fileTransferProgressAndFirmwareUpload()
{
    StateFixture f(false);
    QSignalSpy reboots(f.state, &DeviceStateController::rebootDev);
    f.state->setSelectedIsBlockFile(true);
    f.state->setGlobalState(STATE_READ_FILE);
    QCOMPARE(f.ui.progressBar->maximum(), 0);   // busy indicator
    f.state->setGlobalState(STATE_READ_FILE_DONE);
    QCOMPARE(f.ui.progressBar->maximum(), 1000);
    QCOMPARE(f.state->globalState(), int(STATE_READY));

    // The image write's own end restarts the tracker, once; the state code
    // that follows restarts nothing more.
    f.state->setFwUpdateInProgress(true);
    f.state->setGlobalState(STATE_WRITE_FILE);
    QCOMPARE(f.statusLine(), QStringLiteral("Обновление прошивки"));
    QVERIFY(!f.state->deviceReady());
    QVERIFY(f.state->firmwareWriteEnded(true, int(TransferEnd::Done), QString()));
    f.state->setGlobalState(STATE_WRITE_FILE_DONE);
    QCOMPARE(reboots.count(), 1);
    QCOMPARE(f.state->globalState(), int(STATE_WRITE_FILE_DONE));

    // A failed write says so once, ends the upload and returns to ready.
    QVERIFY(f.state->firmwareWriteEnded(true, int(TransferEnd::Failed), QStringLiteral("refused")));
    f.state->setGlobalState(STATE_WRITE_FILE_ERROR);
    QTRY_VERIFY(!f.boxes.isEmpty());   // boxes open from the event loop
    QCoreApplication::processEvents();
    QCOMPARE(f.boxes.size(), 1);
    QCOMPARE(f.boxes.last().title, QStringLiteral("Обновление прошивки"));
    QVERIFY(!f.state->fwUpdateInProgress());
    QCOMPARE(f.ui.progressBar->value(), 0);
    QCOMPARE(f.state->globalState(), int(STATE_READY));
    QCOMPARE(reboots.count(), 1);

    // An ordinary file write is not the upload's; its failure's box follows
    // the write's own end in the window, and the state code sets only the
    // status line.
    QVERIFY(!f.state->firmwareWriteEnded(true, int(TransferEnd::Failed), QStringLiteral("refused")));
    for (const int code : {int(STATE_WRITE_FILE_ERROR), int(STATE_READ_FILE_ERROR)}) {
        f.state->setGlobalState(code);
        QCoreApplication::processEvents();
        QCOMPARE(f.boxes.size(), 1);
        QCOMPARE(f.state->globalState(), int(STATE_READY));
    }
}


// The "stopped" line of a transfer lasts until the next state change: a state
// without a line of its own (the status poll's) brings back the line it
// covered, one with a line shows that.
void TestDeviceState::passingLineEndsWithTheNextState()
{
    StateFixture f;
    f.state->setGlobalState(STATE_READY);
    f.state->displayPassingStatus(2, QStringLiteral("Чтение файла прервано"));
    QCOMPARE(f.statusLine(), QStringLiteral("Чтение файла прервано"));
    f.state->setGlobalState(STATE_STATUS_REQUEST);
    QCOMPARE(f.statusLine(), QStringLiteral("Терминал подключен"));

    f.state->displayPassingStatus(2, QStringLiteral("Запись файла прервана"));
    f.state->setGlobalState(STATE_READ_FILE);
    QCOMPARE(f.statusLine(), QStringLiteral("Чтение файла"));
    f.state->setGlobalState(STATE_STATUS_REQUEST);
    QCOMPARE(f.statusLine(), QStringLiteral("Чтение файла"));
}

// The link's question about an unanswered request closes when the request
// ends (the link withdraws it); one withdrawn before its turn is never shown,
// and neither is answered to the link.
void TestDeviceState::withdrawnQuestionClosesOrIsNeverShown()
{
    StateFixture f;
    DeviceInterface *link = f.link.get();
    int shown = 0;
    int closed = 0;
    Platform::setMessageBoxHandler([&](QMessageBox &box) {
        ++shown;
        QEventLoop loop;
        QObject::connect(&box, &QDialog::finished, &loop, &QEventLoop::quit);
        QTimer::singleShot(0, link, [link] { emit link->questionWithdrawn(DeviceInterface::NotAnswering); });
        box.open();
        loop.exec();
        ++closed;
        return box.result();
    });
    Platform::Question question;
    question.title = QStringLiteral("Чтение конфигурации");
    question.text = QStringLiteral("Терминал не отвечает на команду.");
    question.buttons = Platform::Yes | Platform::No;
    emit link->questionAsked(DeviceInterface::NotAnswering, question);
    QTRY_COMPARE(closed, 1);
    QCOMPARE(shown, 1);

    emit link->questionAsked(DeviceInterface::NotAnswering, question);
    emit link->questionWithdrawn(DeviceInterface::NotAnswering);
    QCoreApplication::processEvents();
    QCOMPARE(shown, 1);
}

// A read that could not read some groups says which, as a write says what
// it did not write.
void TestDeviceState::readWithoutSomeGroupsNamesThem()
{
    StateFixture f;
    emit f.link->readGroupsMissed({QStringLiteral("period"), QStringLiteral("gprs_settings_1")});
    QTRY_COMPARE(f.boxes.size(), 1);
    QCOMPARE(f.boxes.first().icon, int(QMessageBox::Warning));
    // Without a window to name their fields, the groups go by their tags.
    QVERIFY2(f.boxes.first().text.endsWith(QStringLiteral("«period», «gprs_settings_1»")),
             qPrintable(f.boxes.first().text));
}

QTEST_MAIN(TestDeviceState)
#include "tst_devicestate.moc"
