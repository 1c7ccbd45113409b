// The window's one-shot device actions and its console against a simulated
// tracker: password change, PIN switch-off, output, remote configuration
// switch, restart, console commands and history, RS-to-USB, console log file.
#include "app/devicestatecontroller.h"
#include "app/mainwindow.h"
#include "device/devicetypes.h"
#include "dialogs/reloadform.h"
#include "platform/appdir.h"
#include "platform/desktop.h"
#include "platform/serialports.h"
#include "platform/timerscale.h"
#include "trackerfixture.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSettings>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QtTest>
#include <memory>

namespace {
struct Box
{
    QString title;
    QString text;
};

} // namespace

class TstWindowActions : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<TrackerFixture> tracker;
    SimulatedTracker *sim = nullptr;
    std::unique_ptr<MainWindow> window;
    QList<Box> boxes;
    QList<int> answers;
    QString dialogAnswer;

    DeviceStateController *state() const { return window->findChild<DeviceStateController *>(); }
    template<class T>
    T *widget(const char *name) const
    {
        return window->findChild<T *>(QLatin1String(name));
    }
    // Commands the tracker got since the last clear, without the status poll's.
    QStringList sent() const
    {
        static const QStringList poll{"STATUS", "IMEI", "FUEL", "INPUTS", "OWSTATUS", "TEMP", "ACC", "RFID", "ODM"};
        QStringList out;
        for (const QString &c : sim->receivedCommands()) {
            if (!poll.contains(c))
                out << c;
        }
        return out;
    }

private slots:
    void init()
    {
        dir.reset(new QTemporaryDir);
        QVERIFY(QFile::copy(QStringLiteral(ORVO_FIXTURE_DB), dir->filePath("devices.db")));
        Platform::setApplicationDirOverride(dir->path());
        QSettings(dir->filePath("settings.conf"), QSettings::IniFormat).setValue("Device/DefaultPassword", "1234");
        boxes.clear();
        answers.clear();
        Platform::setMessageBoxHandler([this](QMessageBox &box) {
            boxes.append({box.windowTitle(), box.text()});
            return answers.isEmpty() ? int(QMessageBox::Ok) : answers.takeFirst();
        });
        Platform::setFileDialogHandler([this](const Platform::FileDialogRequest &) { return dialogAnswer; });
        Platform::setTimerScale(0.05);

        tracker.reset(new TrackerFixture);
        QVERIFY(tracker->start("fw500_2"));
        sim = &tracker->sim;
        window.reset(new MainWindow);
        QTRY_COMPARE_WITH_TIMEOUT(state()->globalState(), int(STATE_READY), 10000);
        sim->clearReceived();
    }
    void cleanup()
    {
        window.reset();
        sim = nullptr;
        tracker.reset();
        Platform::setTimerScale(1.0);
        Platform::clearSerialPortOverride();
        Platform::setMessageBoxHandler({});
        Platform::setFileDialogHandler({});
        Platform::setApplicationDirOverride(QString());
        dir.reset();
    }

    void passwordChange()
    {
        auto *line = widget<QLineEdit>("passLine");
        auto *button = widget<QAbstractButton>("changePasspushButton");
        QVERIFY(!button->isEnabled());
        QTest::keyClicks(line, "5678");
        QVERIFY(button->isEnabled());

        answers = {QMessageBox::No};
        button->click();
        QCOMPARE(boxes.value(0).text, QStringLiteral("Изменить пароль терминала на 5678 ?"));
        QVERIFY(sent().isEmpty());

        answers = {QMessageBox::Yes};
        button->click();
        QTRY_COMPARE_WITH_TIMEOUT(sim->parameter("password"), QStringLiteral("5678"), 5000);

        line->clear();
        boxes.clear();
        button->click();
        QCOMPARE(boxes.value(0).text, QStringLiteral("Пароль не может быть пустым!"));
    }

    void pinSwitchOffAsksFirst()
    {
        auto *pin1 = widget<QCheckBox>("usePin1CheckBox");
        pin1->setEnabled(true);
        pin1->setChecked(true);
        answers = {QMessageBox::No};
        pin1->click();   // now unchecked: the question
        QCOMPARE(boxes.value(0).text, QStringLiteral("Отключить PIN на SIM1?"));
        QVERIFY(pin1->isChecked());
        QVERIFY(sent().isEmpty());

        answers = {QMessageBox::Yes};
        pin1->setChecked(true);
        pin1->click();
        QCOMPARE(state()->pinSimNum(), 1);
        QTRY_VERIFY_WITH_TIMEOUT(sent().contains("PIN1 -"), 5000);
    }

    void outputFollowsTheTracker()
    {
        auto *output = widget<QCheckBox>("outputCheckBox");
        output->setEnabled(true);
        output->setChecked(false);
        output->click();
        QTRY_COMPARE_WITH_TIMEOUT(sim->parameter("digital_output"), QStringLiteral("1"), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(output->isChecked(), 5000);
    }

    void remoteConfigNeedsOwnPassword()
    {
        // The link logs in with 1234, which is the configured default here.
        auto *remote = widget<QCheckBox>("enableRemCfg");
        remote->setEnabled(true);
        remote->setChecked(false);
        remote->click();
        QCOMPARE(boxes.value(0).title, QStringLiteral("Удаленное конфигурирование"));
        QVERIFY(!remote->isChecked());
        QVERIFY(sent().isEmpty());
    }

    void restartAfterConfirmation()
    {
        QSignalSpy states(state(), &DeviceStateController::stateHandled);
        widget<QAbstractButton>("restartButton")->click();
        ReloadForm *form = window->findChild<ReloadForm *>();
        QVERIFY(form);
        emit form->fullReload();
        QTRY_VERIFY_WITH_TIMEOUT(sent().contains("RELOAD") || sent().contains("RESET"), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(states.contains(QVariantList{int(STATE_RELOAD)}), 5000);
    }

    void consoleSendsAndKeepsTwentyLines()
    {
        auto *cmdLine = widget<QComboBox>("cmdLine");
        auto *send = widget<QAbstractButton>("sendCommand");
        cmdLine->clear();
        cmdLine->setEditText(QString());
        send->click();
        QVERIFY(sent().isEmpty());

        for (int i = 0; i < 20; ++i)
            cmdLine->addItem(QStringLiteral("OLD%1").arg(i));
        cmdLine->setEditText("WHO");
        send->click();
        QCOMPARE(cmdLine->count(), 19);
        QVERIFY(cmdLine->findText("OLD19") < 0);
        QTRY_VERIFY_WITH_TIMEOUT(sent().contains("WHO"), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(widget<QTextEdit>("terminalEdit")->toPlainText().contains("DEV: Orvo500"), 5000);
    }

    void rsToUsbCommand()
    {
        auto *source = widget<QComboBox>("rsSourseComboBox");
        auto *speed = widget<QComboBox>("rsSpeedComboBox");
        source->clear();
        source->addItems({"RS232", "RS485"});
        source->setCurrentIndex(1);
        speed->clear();
        speed->addItem("115200");
        answers = {QMessageBox::Yes, QMessageBox::Yes};
        widget<QAbstractButton>("rsToUsbButton")->click();
        QCOMPARE(boxes.value(0).title, QStringLiteral("RS485 в USB"));
        QTRY_VERIFY_WITH_TIMEOUT(sent().contains("RS2USB 1,115200"), 5000);
        // The port stays open for the console; the window shows it disconnected.
        QCOMPARE(state()->globalState(), int(STATE_DISCONNECTED));
        QCOMPARE(widget<QStackedWidget>("stackedWidget")->currentWidget()->objectName(),
                 QStringLiteral("terminalPage"));
    }

    void consoleTextSaved()
    {
        auto *console = widget<QTextEdit>("terminalEdit");
        console->setPlainText("line one\nline two");
        dialogAnswer = dir->filePath("console.log");
        QVERIFY(QMetaObject::invokeMethod(window.get(), "saveConsoleLog"));
        QFile file(dialogAnswer);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("line one\nline two"));

        dialogAnswer = dir->filePath("missing/folder/console.log");
        QVERIFY(QMetaObject::invokeMethod(window.get(), "saveConsoleLog"));
        QCOMPARE(boxes.value(0).text, QStringLiteral("Ошибка сохранения файла"));
    }
};

QTEST_MAIN(TstWindowActions)
#include "tst_windowactions.moc"
