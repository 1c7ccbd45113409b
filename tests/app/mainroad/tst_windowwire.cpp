// The window and the link sharing one line with the live-status poll, against
// a simulated tracker slow enough that a poll is in flight when the person
// acts: a write or read asked for inside a poll cycle ends with its own
// result, a read the link starts itself is shown, and a request made while a
// sequence holds the line waits for its end.
#include "app/configactions.h"
#include "app/devicestatecontroller.h"
#include "app/mainwindow.h"
#include "config/configdocuments.h"
#include "device/devicetypes.h"
#include "platform/appdir.h"
#include "platform/desktop.h"
#include "platform/serialports.h"
#include "platform/timerscale.h"
#include "trackerfixture.h"
#include "typing.h"
#include "windowsettings.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>
#include <functional>
#include <memory>

namespace {
#define WAIT_READY() QTRY_COMPARE_WITH_TIMEOUT(state()->globalState(), int(STATE_READY), 15000)

const QString kWriteQuestion = QStringLiteral("Записать конфигурацию в трекер?");
const QString kCloseQuestion
    = QStringLiteral("Имеются не записанные в терминал изменения.\nЗаписать изменения в терминал?");
const QString kNotWritten = QStringLiteral("Конфигурация не записана в терминал.");
} // namespace

class TstWindowWire : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<TrackerFixture> tracker;
    SimulatedTracker *sim = nullptr;
    std::unique_ptr<MainWindow> window;
    QStringList boxes;

    DeviceStateController *state() const { return window->findChild<DeviceStateController *>(); }
    ConfigActions *actions() const { return window->findChild<ConfigActions *>(); }
    ConfigDocuments *documents() const { return window->findChild<ConfigDocuments *>(); }
    template<class T>
    T *widget(const char *name) const
    {
        return window->findChild<T *>(QLatin1String(name));
    }
    bool sawBoxStarting(const QString &text) const
    {
        for (const QString &b : boxes) {
            if (b.startsWith(text))
                return true;
        }
        return false;
    }
    // The question `text` is answered Yes only once the tracker has received
    // a status poll after the box opened: the answer lands inside a poll cycle.
    void answerYesInsideAPoll(const QString &text)
    {
        Platform::setMessageBoxHandler([this, text](QMessageBox &box) {
            boxes << box.text();
            if (box.text() != text)
                return int(QMessageBox::Ok);
            QEventLoop open;
            auto polled = connect(sim, &SimulatedTracker::commandReceived, &open, [&open](const QString &command) {
                if (command == QLatin1String("STATUS"))
                    open.quit();
            });
            QTimer::singleShot(20000, &open, &QEventLoop::quit);
            open.exec();
            disconnect(polled);
            return int(QMessageBox::Yes);
        });
    }
    // `action` runs (from the event loop) once the tracker receives `command`.
    void onCommand(const QString &command, std::function<void()> action)
    {
        auto fired = std::make_shared<bool>(false);
        connect(sim, &SimulatedTracker::commandReceived, this, [=](const QString &received) {
            if (*fired || received != command)
                return;
            *fired = true;
            QTimer::singleShot(0, this, action);
        });
    }
    void openWindow()
    {
        QVERIFY(tracker->start());
        window.reset(new MainWindow);
        window->buildAllPages();
        WAIT_READY();
    }
    int indexOf(const QString &command, int from = 0) const { return sim->receivedCommands().indexOf(command, from); }

private slots:
    void init()
    {
        dir.reset(new QTemporaryDir);
        QVERIFY(QFile::copy(QStringLiteral(ORVO_FIXTURE_DB), dir->filePath("devices.db")));
        Platform::setApplicationDirOverride(dir->path());
        writeWindowTestSettings(dir->path());
        boxes.clear();
        Platform::setMessageBoxHandler([this](QMessageBox &box) {
            boxes << box.text();
            return int(QMessageBox::Ok);
        });
        Platform::setTimerScale(0.2);
        tracker.reset(new TrackerFixture);
        sim = &tracker->sim;
        QVERIFY(sim->loadProfile("fw500_2"));
        sim->setParameter("device_name", "Bus12");
    }
    void cleanup()
    {
        window.reset();
        sim = nullptr;
        tracker.reset();
        resetWindowTestSeams();
        dir.reset();
    }

    // The write waits behind the poll in flight: it is reported written, its
    // changes are pending no more, and a close-and-write still quits.
    void writeAskedInsideAPollEndsWritten_data()
    {
        QTest::addColumn<bool>("closing");
        QTest::addColumn<int>("latencyMs");
        QTest::newRow("write, 300 ms") << false << 300;
        QTest::newRow("write, 700 ms") << false << 700;
        QTest::newRow("close and write") << true << 300;
    }
    void writeAskedInsideAPollEndsWritten()
    {
        QFETCH(bool, closing);
        QFETCH(int, latencyMs);
        openWindow();
        typeOver(widget<QLineEdit>("nameLine"), "Truck7");
        typeOver(widget<QLineEdit>("periodMinLine"), "45");
        QVERIFY(documents()->hasPendingChanges());
        sim->setLatencyMs(latencyMs);
        QSignalSpy finished(actions(), &ConfigActions::writeFinished);
        QSignalSpy quits(state(), &DeviceStateController::quitRequested);
        // Counted, not acted on: a quit would end every later wait of this test.
        disconnect(state(), &DeviceStateController::quitRequested, qApp, nullptr);
        answerYesInsideAPoll(closing ? kCloseQuestion : kWriteQuestion);
        widget<QAbstractButton>(closing ? "closeMainWindow" : "writeConfigButton")->click();

        QVERIFY(finished.wait(20000));
        QCOMPARE(finished.first().first().toBool(), true);
        QVERIFY2(!sawBoxStarting(kNotWritten), qPrintable(boxes.join('\n')));
        QVERIFY(!documents()->hasPendingChanges());
        QCOMPARE(sim->parameter("device_name"), QStringLiteral("Truck7"));
        QCOMPARE(sim->parameter("period.min"), QStringLiteral("45"));
        QTRY_COMPARE_WITH_TIMEOUT(quits.count(), closing ? 1 : 0, 5000);
    }

    // A read pressed while a poll is in flight: what it read is shown.
    void readAskedInsideAPollIsShown()
    {
        openWindow();
        QCOMPARE(widget<QLineEdit>("nameLine")->text(), QStringLiteral("Bus12"));
        sim->setParameter("device_name", "Other");
        sim->setLatencyMs(300);
        auto *read = widget<QAbstractButton>("readConfigButton");
        onCommand("STATUS", [this, read] {
            QVERIFY(read->isEnabled());
            read->click();
            sim->setLatencyMs(20);   // the poll in flight stays slow; the read need not
        });
        QTRY_VERIFY_WITH_TIMEOUT(indexOf("WHO") >= 0 && indexOf("WHO") > indexOf("STATUS"), 10000);
        WAIT_READY();
        QTRY_COMPARE_WITH_TIMEOUT(widget<QLineEdit>("nameLine")->text(), QStringLiteral("Other"), 10000);
        QCOMPARE(widget<QLabel>("snLabel")->text(), sim->serialNumber());
    }

    // The tracker restarted under the open port ("Reloading..." nobody asked
    // for): the link logs in and reads again by itself. What it read is
    // shown, so a write of one edited field leaves the group's other fields
    // as the tracker holds them.
    void rereadAfterALostSessionIsShownAndWrittenWhole()
    {
        sim->setSessionLogin(true);
        openWindow();
        int shown = 0;
        connect(actions(), &ConfigActions::configurationLoaded, this, [&shown] { ++shown; });
        sim->setParameter("device_name", "Other");
        sim->setParameter("traffic", "20,120,1024");
        sim->setFault(SimulatedTracker::Fault::Reboot, QStringLiteral("IMEI"));
        QTRY_VERIFY_WITH_TIMEOUT(shown > 0, 15000);
        WAIT_READY();
        QTRY_COMPARE_WITH_TIMEOUT(widget<QLineEdit>("nameLine")->text(), QStringLiteral("Other"), 5000);
        QCOMPARE(widget<QLineEdit>("keepAliveLine")->text(), QStringLiteral("120"));

        typeOver(widget<QLineEdit>("recordCountLine"), "30");
        QSignalSpy finished(actions(), &ConfigActions::writeFinished);
        answerYesInsideAPoll(kWriteQuestion);
        widget<QAbstractButton>("writeConfigButton")->click();
        QVERIFY(finished.wait(20000));
        QCOMPARE(finished.first().first().toBool(), true);
        QCOMPARE(sim->parameter("traffic"), QStringLiteral("30,120,1024"));
    }

    // The output switch or a console command while a read or write holds the
    // line waits for its end: the sequence ends whole, and the request goes
    // after it (a write ends with the restart, which drops it).
    void requestInsideASequenceWaitsForItsEnd_data()
    {
        QTest::addColumn<bool>("writing");
        QTest::addColumn<QString>("trigger");    // the sequence's command the request lands in
        QTest::addColumn<bool>("console");
        QTest::newRow("output during a read") << false << "PERIOD" << false;
        QTest::newRow("console during a read") << false << "PERIOD" << true;
        QTest::newRow("output during a write") << true << "PERIOD 45,120" << false;
        QTest::newRow("console during a write") << true << "PERIOD 45,120" << true;
    }
    void requestInsideASequenceWaitsForItsEnd()
    {
        QFETCH(bool, writing);
        QFETCH(QString, trigger);
        QFETCH(bool, console);
        QSettings(dir->filePath("settings.conf"), QSettings::IniFormat).setValue("Survey/Status", false);
        openWindow();
        sim->setLatencyMs(40);
        if (writing)
            typeOver(widget<QLineEdit>("periodMinLine"), "45");
        const QString request = console ? QStringLiteral("HELP") : QStringLiteral("OUTPUT0 1");
        onCommand(trigger, [this, console] {
            if (console) {
                auto *line = widget<QComboBox>("cmdLine");
                line->setEditText(QStringLiteral("HELP"));
                QTest::keyClick(line, Qt::Key_Return);
            } else {
                widget<QCheckBox>("outputCheckBox")->click();
            }
        });
        sim->clearReceived();
        if (writing) {
            QSignalSpy finished(actions(), &ConfigActions::writeFinished);
            Platform::setMessageBoxHandler([this](QMessageBox &box) {
                boxes << box.text();
                return int(box.text() == kWriteQuestion ? QMessageBox::Yes : QMessageBox::Ok);
            });
            // The switch dropped with the restart leaves the box as the
            // tracker holds the output, not as it was clicked.
            int boxAtRestart = -1;
            connect(state(), &DeviceStateController::stateChanged, this, [this, &boxAtRestart](int code) {
                if (code == STATE_RELOAD && boxAtRestart < 0)
                    boxAtRestart = widget<QCheckBox>("outputCheckBox")->isChecked();
            });
            widget<QAbstractButton>("writeConfigButton")->click();
            QVERIFY(finished.wait(20000));
            QCOMPARE(finished.first().first().toBool(), true);
            QCOMPARE(sim->parameter("period.min"), QStringLiteral("45"));
            const int reload = indexOf("RELOAD");
            QVERIFY(reload > 0);
            const int sentAt = indexOf(request);
            QVERIFY2(sentAt < 0 || sentAt > reload, qPrintable(sim->receivedCommands().join(' ')));
            if (!console && sentAt < 0) {
                QTRY_VERIFY_WITH_TIMEOUT(boxAtRestart >= 0, 5000);
                QCOMPARE(bool(boxAtRestart), sim->parameter("digital_output") == QLatin1String("1"));
            }
        } else {
            sim->setParameter("device_name", "Other");
            int shown = 0;
            connect(actions(), &ConfigActions::configurationLoaded, this, [&shown] { ++shown; });
            widget<QAbstractButton>("readConfigButton")->click();
            QTRY_VERIFY_WITH_TIMEOUT(shown > 0, 20000);
            WAIT_READY();
            QCOMPARE(widget<QLineEdit>("nameLine")->text(), QStringLiteral("Other"));
            QCOMPARE(widget<QLineEdit>("periodMinLine")->text(), sim->parameter("period.min"));
            // The request went once the read's last getter was answered.
            QTRY_VERIFY_WITH_TIMEOUT(indexOf(request) > 0, 5000);
            const QStringList got = sim->receivedCommands();
            QVERIFY2(got.indexOf(request) == got.size() - 1, qPrintable(got.join(' ')));
            if (!console)
                QTRY_COMPARE_WITH_TIMEOUT(sim->parameter("digital_output"), QStringLiteral("1"), 5000);
        }
        QVERIFY2(boxes.filter(QStringLiteral("не отвечает")).isEmpty(), qPrintable(boxes.join('\n')));
    }
};

QTEST_MAIN(TstWindowWire)
#include "tst_windowwire.moc"
