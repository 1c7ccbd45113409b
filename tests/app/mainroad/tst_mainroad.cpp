// The whole window against a simulated tracker on a pseudo-terminal: found,
// identified, logged in, read, shown, polled, edited, written, read again;
// save and open, a line dropped mid-write, a write the tracker took nothing
// of, a write cut by a refused new login, a wrong password, two trackers, an
// unknown firmware, a hot-plug notice, a refused file, and a tracker with no
// fuel sensors polled and written to.
#include "app/configactions.h"
#include "app/devicestatecontroller.h"
#include "app/form/mainform.h"
#include "app/mainwindow.h"
#include "config/configdocuments.h"
#include "device/devicetypes.h"
#include "dialogs/authenticationform.h"
#include "dialogs/selectdeviceform.h"
#include "dialogs/teleditform.h"
#include "platform/appdir.h"
#include "platform/desktop.h"
#include "platform/hotplug.h"
#include "platform/serialports.h"
#include "platform/timerscale.h"
#include "awkwardconfiguration.h"
#include "toplevel.h"
#include "trackerfixture.h"
#include "typing.h"
#include "windowsettings.h"

#include <QAbstractButton>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QStackedWidget>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

namespace {
struct Box
{
    QString title;
    QString text;
    const QWidget *parent = nullptr;
};


// The window's state machine reports a ready tracker (logged in, configuration read).
#define WAIT_READY() QTRY_COMPARE_WITH_TIMEOUT(state()->globalState(), int(STATE_READY), 10000)

QString attribute(const QDomDocument *doc, const QString &tag, const QString &name)
{
    return doc->documentElement().firstChildElement(tag).attribute(name);
}
} // namespace

class TstMainRoad : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<QTemporaryDir> dir;
    QList<Box> boxes;
    QList<int> answers;              // message box answers in order; Ok when empty
    QString dialogAnswer;            // the file dialogs' chosen path
    std::unique_ptr<MainWindow> window;

    DeviceStateController *state() const { return window->findChild<DeviceStateController *>(); }
    ConfigActions *actions() const { return window->findChild<ConfigActions *>(); }
    ConfigDocuments *documents() const { return window->findChild<ConfigDocuments *>(); }
    template<class T>
    T *widget(const char *name) const
    {
        T *w = window->findChild<T *>(QLatin1String(name));
        if (!w)
            qWarning("no widget %s", name);
        return w;
    }
    bool sawBox(const QString &text) const
    {
        for (const Box &b : boxes) {
            if (b.text == text)
                return true;
        }
        return false;
    }
    void setting(const QString &key, const QVariant &value)
    {
        QSettings(dir->filePath("settings.conf"), QSettings::IniFormat).setValue(key, value);
    }
    void openWindow()
    {
        window.reset(new MainWindow);
        window->buildAllPages();
    }
    // A tracker of the profile on its pseudo-terminal, offered to discovery.
    static bool startTracker(TrackerFixture &tracker, const QString &profile)
    {
        if (!tracker.start(profile))
            return false;
        tracker.sim.setParameter("device_name", "Bus12");   // fits the form's name line
        return true;
    }
    // A tracker whose port keeps its name when it comes back, offered as a
    // user starts it (the port in the environment, watched for changes).
    bool startNamedTracker(SimulatedTracker &sim)
    {
        if (!sim.loadProfile("fw500_2"))
            return false;
        sim.setParameter("device_name", "Bus12");
        sim.setStablePath(dir->filePath("ttyTRACKER0"));
        if (!sim.start())
            return false;
        Platform::clearSerialPortOverride();
        qputenv("ORVO_SIM_PORTS", (sim.portName() + "=0483:5740:" + sim.serialNumber()).toUtf8());
        return true;
    }
    // Boxes answer Ok at once, but the one with `text` stays open, as a person
    // may leave it, until `done` (checked on the event loop) says so.
    void keepBoxOpen(const QString &text, const std::function<bool()> &done)
    {
        Platform::setMessageBoxHandler([this, text, done](QMessageBox &box) {
            boxes.append({box.windowTitle(), box.text(), box.parentWidget()});
            if (box.text() != text)
                return int(QMessageBox::Ok);
            QEventLoop open;
            QTimer check;
            connect(&check, &QTimer::timeout, &open, [&] {
                if (done())
                    open.quit();
            });
            check.start(5);
            QTimer::singleShot(20000, &open, &QEventLoop::quit);
            open.exec();
            return int(QMessageBox::Ok);
        });
    }
    // The tracker's configuration on the window, its name edited and not written.
    void openWithTheNameEdited(TrackerFixture &tracker)
    {
        QVERIFY(startTracker(tracker, "fw500_2"));
        openWindow();
        WAIT_READY();
        typeOver(widget<QLineEdit>("nameLine"), "Truck7");
        QVERIFY(documents()->hasPendingChanges());
    }
    // The window on a tracker whose password is not the stored one: its read
    // waits at the login with the prompt open (null when it did not open).
    AuthenticationForm *openAtThePrompt(TrackerFixture &tracker, const QString &stored = QStringLiteral("0000"))
    {
        setting("Device/DefaultPassword", stored);
        if (!startTracker(tracker, "fw500_1"))
            return nullptr;
        openWindow();
        AuthenticationForm *prompt = nullptr;
        (void)QTest::qWaitFor([&prompt] { return (prompt = topLevel<AuthenticationForm>()) != nullptr; }, 10000);
        return prompt;
    }
    static void enterPassword(AuthenticationForm *prompt, const QString &password)
    {
        QTest::keyClicks(prompt->findChild<QLineEdit *>("passLine"), password);
        prompt->findChild<QAbstractButton *>("okButton")->click();
    }

private slots:
    void init()
    {
        dir.reset(new QTemporaryDir);
        QVERIFY(QFile::copy(QStringLiteral(ORVO_FIXTURE_DB), dir->filePath("devices.db")));
        Platform::setApplicationDirOverride(dir->path());
        writeWindowTestSettings(dir->path());
        boxes.clear();
        answers.clear();
        Platform::setMessageBoxHandler([this](QMessageBox &box) {
            boxes.append({box.windowTitle(), box.text(), box.parentWidget()});
            return answers.isEmpty() ? int(QMessageBox::Ok) : answers.takeFirst();
        });
        Platform::setFileDialogHandler([this](const Platform::FileDialogRequest &) { return dialogAnswer; });
        Platform::setSerialPortOverride({});
        Platform::setTimerScale(0.2);
    }
    void cleanup()
    {
        window.reset();
        qunsetenv("ORVO_SIM_PORTS");
        resetWindowTestSeams();
        dir.reset();
    }

    void readShowPollEditWriteReadAgain()
    {
        TrackerFixture tracker;
        QVERIFY(startTracker(tracker, "fw500_2"));
        SimulatedTracker &sim = tracker.sim;
        openWindow();
        WAIT_READY();
        QCOMPARE(sim.receivedCommands().value(0), QStringLiteral("WHO"));
        QVERIFY(boxes.isEmpty());

        // What the tracker holds, on the pages of the form.
        const struct
        {
            const char *line;
            QString value;
        } shown[] = {
            {"nameLine", sim.parameter("device_name")},           // system page
            {"speedMin_line", QStringLiteral("5")},              // track quality
            {"angel_line", QStringLiteral("15")},
            {"distance_line", QStringLiteral("300")},
            {"periodMinLine", sim.parameter("period.min")},      // periods
            {"periodMaxLine", sim.parameter("period.max")},
            {"gprs0_apn_line", sim.parameter("gprs_settings_0.apn")},   // SIM cards
            {"gprs1_login_line", sim.parameter("gprs_settings_1.user")},
            {"in0Log0Line", QStringLiteral("3000")},             // inputs
            {"accSens_line", QStringLiteral("10")},              // accelerometer
            {"maxHdopLine", sim.parameter("maxhdop")},           // navigation
            {"keepAliveLine", QStringLiteral("300")},            // traffic
        };
        for (const auto &row : shown) {
            auto *line = widget<QLineEdit>(row.line);
            QVERIFY2(line, row.line);
            QVERIFY2(line->text() == row.value, qPrintable(QStringLiteral("%1: \"%2\" instead of \"%3\"")
                                                                .arg(row.line, line->text(), row.value)));
        }
        QCOMPARE(widget<QLabel>("snLabel")->text(), sim.serialNumber());

        // Live readings of the status page.
        QTRY_COMPARE_WITH_TIMEOUT(widget<QLabel>("imei_lbl")->text(), sim.parameter("imei"), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(widget<QLabel>("sat_lbl")->text(), QStringLiteral("9/4"), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(widget<QLabel>("odomValue")->text(), QStringLiteral("12345.6"), 5000);
        QVERIFY(widget<QLabel>("internalTemp")->text().startsWith("34"));
        // The status word 0x3 in the icon row: SIM 1, main server connected.
        QTRY_COMPARE_WITH_TIMEOUT(widget<QLabel>("simStatusLabel")->toolTip(), QStringLiteral("SIM карта: SIM 1"), 5000);
        QCOMPARE(widget<QLabel>("mainServerStatusLabel")->toolTip(),
                 QStringLiteral("Основной сервер: Соединение установлено"));

        // Edits on three pages become three pending groups.
        typeOver(widget<QLineEdit>("nameLine"), "Truck7");
        typeOver(widget<QLineEdit>("speedMin_line"), "7");
        typeOver(widget<QLineEdit>("periodMinLine"), "45");
        const QDomDocument *changes = documents()->changesDoc();
        QCOMPARE(attribute(changes, "device_name", "name"), QStringLiteral("Truck7"));
        QCOMPARE(attribute(changes, "quality_track", "speed_min"), QStringLiteral("7"));
        QCOMPARE(attribute(changes, "quality_track", "angle"), QStringLiteral("15"));
        QCOMPARE(attribute(changes, "period", "min"), QStringLiteral("45"));
        QCOMPARE(attribute(changes, "period", "max"), QStringLiteral("120"));
        QVERIFY(widget<QAbstractButton>("writeConfigButton")->isEnabled());

        // A number added to the dial list through the number editor.
        widget<QAbstractButton>("addDialTelButton")->click();
        TelEditForm *editor = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((editor = topLevel<TelEditForm>()) != nullptr, 2000);
        QTest::keyClicks(editor->findChild<QLineEdit *>("lineEdit"), "9005556677");   // after the +7 of the mask
        editor->findChild<QAbstractButton *>("ok_pushButton")->click();
        QVERIFY(documents()->changesText().contains("+79005556677"));

        // Written: the tracker holds the new values and restarts.
        sim.clearReceived();
        answers = {QMessageBox::Yes};
        widget<QAbstractButton>("writeConfigButton")->click();
        QTRY_VERIFY_WITH_TIMEOUT(sim.receivedCommands().contains("RELOAD"), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(!documents()->hasPendingChanges(), 5000);
        QCOMPARE(sim.parameter("device_name"), QStringLiteral("Truck7"));
        QCOMPARE(sim.parameter("quality_track"), QStringLiteral("7,15,300,20"));
        QCOMPARE(sim.parameter("period.min"), QStringLiteral("45"));
        QVERIFY2(sim.parameter("dial_list").contains("+79005556677"), qPrintable(sim.parameter("dial_list")));

        // Once restarted, the tracker is found and read again by itself.
        QTRY_VERIFY_WITH_TIMEOUT(sim.receivedCommands().mid(sim.receivedCommands().indexOf("RELOAD")).contains("WHO"),
                                 10000);
        WAIT_READY();
        QTRY_COMPARE_WITH_TIMEOUT(widget<QLineEdit>("nameLine")->text(), QStringLiteral("Truck7"), 5000);
        QCOMPARE(widget<QLineEdit>("speedMin_line")->text(), QStringLiteral("7"));
        QCOMPARE(widget<QLineEdit>("periodMinLine")->text(), QStringLiteral("45"));
        QVERIFY(!documents()->hasPendingChanges());
    }

    // A tracker with no fuel level sensors answers the fuel poll with the
    // command's own text ("FUEL "), as one that has them answers with its
    // readings: either way the live status fills in, and a write of the
    // track, mobile data, server and name groups goes through, each command
    // once, with nothing asked but whether to write.
    void fuelSensorsOrNone_data()
    {
        QTest::addColumn<bool>("sensors");
        QTest::newRow("fuel sensors") << true;
        QTest::newRow("no fuel sensors") << false;
    }
    void fuelSensorsOrNone()
    {
        QFETCH(bool, sensors);
        TrackerFixture tracker;
        QVERIFY(startTracker(tracker, "fw500_2"));
        SimulatedTracker &sim = tracker.sim;
        if (!sensors)
            sim.removeFuelSensors();
        openWindow();
        WAIT_READY();
        QTRY_VERIFY_WITH_TIMEOUT(sim.receivedCommands().contains("FUEL"), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(widget<QLabel>("odomValue")->text(), QStringLiteral("12345.6"), 10000);
        QCOMPARE(widget<QLabel>("input0")->text(), QStringLiteral("12.40"));
        QCOMPARE(widget<QLabel>("input2")->text(), QStringLiteral("1"));
        QVERIFY2(widget<QLabel>("internalTemp")->text().startsWith("34"), qPrintable(widget<QLabel>("internalTemp")->text()));
        QCOMPARE(widget<QLabel>("accX")->text(), QStringLiteral("12"));
        QCOMPARE(widget<QLabel>("accZ")->text(), QStringLiteral("1002"));

        typeOver(widget<QLineEdit>("speedMin_line"), "7");
        typeOver(widget<QLineEdit>("gprs0_apn_line"), "fuel.apn");
        typeOver(widget<QLineEdit>("host0_ip_line"), "193.0.2.44");
        typeOver(widget<QLineEdit>("nameLine"), "Truck7");
        sim.clearReceived();
        answers = {QMessageBox::Yes};
        widget<QAbstractButton>("writeConfigButton")->click();
        QTRY_VERIFY_WITH_TIMEOUT(sim.receivedCommands().contains("RELOAD"), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(!documents()->hasPendingChanges(), 10000);
        QStringList told;
        for (const Box &b : qAsConst(boxes))
            told << b.text;
        told.removeAll(QStringLiteral("Терминал перезагружается..."));   // the restart after the write, when seen
        QVERIFY2(told == QStringList{QStringLiteral("Записать конфигурацию в трекер?")}, qPrintable(told.join('|')));
        QCOMPARE(sim.parameter("quality_track"), QStringLiteral("7,15,300,20"));
        QCOMPARE(sim.parameter("gprs_settings_0.apn"), QStringLiteral("fuel.apn"));
        QVERIFY2(sim.parameter("server_params").startsWith("193.0.2.44:"), qPrintable(sim.parameter("server_params")));
        QCOMPARE(sim.parameter("device_name"), QStringLiteral("Truck7"));
        const QStringList written = sim.receivedCommands().mid(0, sim.receivedCommands().indexOf("RELOAD"));
        for (const char *command : {"TRACK ", "SETGPRS0 ", "SETSERV ", "NAME "}) {
            QVERIFY2(written.filter(QRegularExpression(QLatin1Char('^') + QLatin1String(command))).size() == 1,
                     qPrintable(written.join(QLatin1Char('|'))));
        }
    }

    void saveThenOpenGivesTheSameDocument()
    {
        TrackerFixture tracker;
        QVERIFY(startTracker(tracker, "fw510_2"));
        SimulatedTracker &sim = tracker.sim;
        openWindow();
        WAIT_READY();
        const QString read = documents()->configDoc()->toString(1);

        dialogAnswer = dir->filePath("saved.xml");
        widget<QAbstractButton>("saveFileButton")->click();
        QVERIFY(QFile::exists(dialogAnswer));
        widget<QAbstractButton>("openFileButton")->click();
        QVERIFY2(boxes.isEmpty(), qPrintable(boxes.value(0).text));
        QCOMPARE(documents()->configDoc()->toString(1), read);
        // An opened file is written as a whole.
        QCOMPARE(documents()->changesDoc()->toString(1), read);
        QCOMPARE(widget<QLineEdit>("nameLine")->text(), sim.parameter("device_name"));
    }

    // Read, saved, opened and written back: the tracker holds what it held,
    // whatever its values carry; groups no command can carry as they are
    // are named when the file is opened, and not written.
    void savedFileWrittenBackLeavesTheTrackerUnchanged_data()
    {
        QTest::addColumn<QString>("profile");
        QTest::addColumn<int>("variant");
        QTest::addColumn<QStringList>("unwritable");
        const QStringList none;
        // Values no command carries as they are. Values that break their
        // field's rule but are the tracker's own (its words as accelerometer
        // numbers, a negative microphone gain) go back as they were.
        QTest::newRow("fw500_1 values 0") << "fw500_1" << 0 << none;
        QTest::newRow("fw501_1 values 1") << "fw501_1" << 1 << none;
        QTest::newRow("fw501_2 values 0") << "fw501_2" << 0 << none;
        QTest::newRow("fw510_2 values 1") << "fw510_2" << 1 << none;
    }
    void savedFileWrittenBackLeavesTheTrackerUnchanged()
    {
        QFETCH(QString, profile);
        QFETCH(int, variant);
        QFETCH(QStringList, unwritable);
        TrackerFixture tracker;
        SimulatedTracker &sim = tracker.sim;
        QVERIFY(sim.loadProfile(profile));
        loadAwkwardConfiguration(sim.model(), variant);
        QVERIFY(tracker.start());
        openWindow();
        WAIT_READY();
        if (variant == 0) {
            // The second SIM's access point holds a comma its answer has no
            // room for: that group is not read, and the read says so (its box
            // may open just after the window is ready).
            QTRY_COMPARE_WITH_TIMEOUT(boxes.size(), 1, 10000);
            QVERIFY2(boxes.at(0).text.contains(QStringLiteral("SIM 1")), qPrintable(boxes.at(0).text));
            boxes.clear();
        }
        QVERIFY2(boxes.isEmpty(), qPrintable(boxes.value(0).text));
        QVERIFY(!documents()->hasPendingChanges());
        // Shown as read, nothing cut or trimmed.
        QCOMPARE(widget<QLineEdit>("gprs0_apn_line")->text(), sim.parameter("gprs_settings_0.apn"));
        if (variant == 1)
            QCOMPARE(widget<QLineEdit>("gprs1_pass_line")->text(), sim.parameter("gprs_settings_1.pass"));
        const QMap<QString, QString> before = sim.model().state();

        dialogAnswer = dir->filePath("tracker.xml");
        widget<QAbstractButton>("saveFileButton")->click();
        widget<QAbstractButton>("openFileButton")->click();
        if (unwritable.isEmpty()) {
            QVERIFY2(boxes.isEmpty(), qPrintable(boxes.value(0).text));
        } else {
            QCOMPARE(boxes.size(), 1);
            // One line a group, named as the form shows it.
            QCOMPARE(boxes.at(0).text.count(QLatin1Char('\n')), unwritable.size());
            for (const QString &tag : unwritable) {
                QVERIFY2(!boxes.at(0).text.contains(tag), qPrintable(boxes.at(0).text));
                QVERIFY(documents()->changesDoc()->documentElement().firstChildElement(tag).isNull());
                QVERIFY(!documents()->configDoc()->documentElement().firstChildElement(tag).isNull());
            }
        }
        boxes.clear();

        sim.clearReceived();
        answers = {QMessageBox::Yes};
        widget<QAbstractButton>("writeConfigButton")->click();
        QTRY_VERIFY_WITH_TIMEOUT(sim.receivedCommands().contains("RELOAD"), 10000);
        QVERIFY(sim.receivedCommands().contains(QStringLiteral("NAME ") + before.value("device_name")));
        const QStringList changed = stateDifferences(before, sim.model().state());
        QVERIFY2(changed.isEmpty(), qPrintable(changed.join('\n')));
    }

    void refusedFileLeavesTheConfiguration_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("not xml") << QByteArray("PERIOD 10,20\r\n");
        QTest::newRow("other root") << QByteArray("<settings><period min=\"1\"/></settings>");
        QTest::newRow("line break in a value")
            << QByteArray("<configuration><device_name name=\"a&#13;&#10;RESET\"/></configuration>");
    }
    void refusedFileLeavesTheConfiguration()
    {
        QFETCH(QByteArray, content);
        TrackerFixture tracker;
        QVERIFY(startTracker(tracker, "fw500_2"));
        openWindow();
        WAIT_READY();
        typeOver(widget<QLineEdit>("nameLine"), "Truck7");
        const QString config = documents()->configDoc()->toString(1);
        const QString pending = documents()->changesText();

        QFile file(dir->filePath("bad.xml"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
        file.close();
        dialogAnswer = file.fileName();
        widget<QAbstractButton>("openFileButton")->click();
        QVERIFY(sawBox(QStringLiteral("Файл не является файлом конфигурации или поврежден")));
        QCOMPARE(documents()->configDoc()->toString(1), config);
        QCOMPARE(documents()->changesText(), pending);
        QCOMPARE(widget<QLineEdit>("nameLine")->text(), QStringLiteral("Truck7"));
    }

    void droppedLineMidWriteKeepsEveryEdit()
    {
        setting("Survey/Status", false);   // only the write on the line
        TrackerFixture tracker;
        QVERIFY(startTracker(tracker, "fw500_2"));
        SimulatedTracker &sim = tracker.sim;
        openWindow();
        WAIT_READY();
        typeOver(widget<QLineEdit>("nameLine"), "Truck7");
        typeOver(widget<QLineEdit>("speedMin_line"), "7");
        typeOver(widget<QLineEdit>("periodMinLine"), "45");
        const QString pending = documents()->changesText();

        // The tracker takes the first group, then the cable is pulled.
        sim.clearReceived();
        int seen = 0;
        connect(&sim, &SimulatedTracker::commandReceived, &sim, [&sim, &seen](const QString &) {
            if (++seen == 2)
                sim.setMode(SimulatedTracker::Mode::Dropped);
        });
        answers = {QMessageBox::Yes};
        widget<QAbstractButton>("writeConfigButton")->click();
        QTRY_VERIFY_WITH_TIMEOUT(!actions()->writeInFlight(), 10000);
        QVERIFY(sim.receivedCommands().size() >= 2);
        // Told, not only logged: broken off, and what is still pending.
        QTRY_VERIFY_WITH_TIMEOUT(!boxes.isEmpty() && boxes.last().text.contains(QStringLiteral("Связь с терминалом "
                                                                                               "прервалась")),
                                 5000);
        // Named as the person sees them: the page and the box or caption of the field.
        for (const char *name : {"Система: Имя терминала", "Навигация: Качество прорисовки маршрута",
                                 "Навигация: Установка периода записи в память"})
            QVERIFY2(boxes.last().text.contains(QStringLiteral("«%1»").arg(QString::fromUtf8(name))),
                     qPrintable(boxes.last().text));
        QVERIFY2(!boxes.last().text.contains("quality_track"), qPrintable(boxes.last().text));
        QVERIFY(sim.parameter("device_name") == "Truck7" || sim.parameter("quality_track").startsWith("7,")
                || sim.parameter("period.min") == "45");
        // Also the group the tracker took stays pending: it has not restarted with it.
        QCOMPARE(documents()->changesText(), pending);
        QVERIFY(state()->globalState() != STATE_RELOAD);
        QVERIFY(!sim.receivedCommands().contains("RELOAD"));
    }

    // Every group refused, "Access denied!" again after the new login
    // included: the write wrote nothing. It is told failed, its changes stay
    // pending, and the tracker is not restarted.
    void writeOfNothingTakenFails_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::newRow("refused") << "ERR";
        QTest::newRow("access denied after the new login") << "Access denied!";
    }
    void writeOfNothingTakenFails()
    {
        QFETCH(QString, answer);
        setting("Survey/Status", false);   // only the write on the line
        TrackerFixture tracker;
        QVERIFY(startTracker(tracker, "fw500_2"));
        SimulatedTracker &sim = tracker.sim;
        sim.addAnswer("^PERIOD .+", answer);
        sim.addAnswer("^NAME .+", answer);
        openWindow();
        WAIT_READY();
        typeOver(widget<QLineEdit>("periodMinLine"), "45");
        typeOver(widget<QLineEdit>("nameLine"), "Truck7");
        const QString pending = documents()->changesText();

        sim.clearReceived();
        answers = {QMessageBox::Yes};
        widget<QAbstractButton>("writeConfigButton")->click();
        QTRY_VERIFY_WITH_TIMEOUT(!actions()->writeInFlight(), 15000);
        QCOMPARE(state()->globalState(), int(STATE_WRITE_ERROR));
        QTRY_COMPARE_WITH_TIMEOUT(boxes.size(), 2, 5000);   // the write's question, then its report
        QCOMPARE(boxes.last().text,
                 QStringLiteral("Конфигурация не записана в терминал.\n\nИзменения остаются не записанными:\n"
                                "«Навигация: Установка периода записи в память», «Система: Имя терминала»"));
        QCOMPARE(documents()->changesText(), pending);
        QVERIFY(sim.receivedCommands().contains("NAME Truck7"));
        QVERIFY(!sim.receivedCommands().contains("RELOAD"));
    }

    // Every group answered "Not supported!": the tracker took nothing, so
    // the write is told failed and the tracker is not restarted for nothing.
    void writeOfOnlyUnsupportedFails()
    {
        setting("Survey/Status", false);   // only the write on the line
        TrackerFixture tracker;
        QVERIFY(startTracker(tracker, "fw500_2"));
        SimulatedTracker &sim = tracker.sim;
        sim.addAnswer("^PERIOD .+", "Not supported!");
        sim.addAnswer("^NAME .+", "Not supported!");
        openWindow();
        WAIT_READY();
        typeOver(widget<QLineEdit>("periodMinLine"), "45");
        typeOver(widget<QLineEdit>("nameLine"), "Truck7");

        sim.clearReceived();
        answers = {QMessageBox::Yes};
        widget<QAbstractButton>("writeConfigButton")->click();
        QTRY_VERIFY_WITH_TIMEOUT(!actions()->writeInFlight(), 15000);
        QCOMPARE(state()->globalState(), int(STATE_WRITE_ERROR));
        QTRY_COMPARE_WITH_TIMEOUT(boxes.size(), 2, 5000);   // the write's question, then its report
        QVERIFY2(boxes.last().text.startsWith(QStringLiteral("Конфигурация не записана в терминал.\n\n"
                                                             "Прошивка терминала не поддерживает")),
                 qPrintable(boxes.last().text));
        QVERIFY(sim.receivedCommands().contains("NAME Truck7"));
        QVERIFY(!sim.receivedCommands().contains("RELOAD"));
    }

    // The tracker's password changes under the session once it has
    // confirmed the main server, and the person cancels the password prompt.
    // The report names the main server as confirmed and only the rest as not
    // written; the prompt is gone before the report opens.
    void writeCutByARefusedLoginNamesWhatWent_data()
    {
        QTest::addColumn<QString>("lang");
        QTest::addColumn<QString>("expected");
        QTest::newRow("ru") << "ru"
                            << "Терминал подтвердил запись этих изменений:\n«Сервера: Адрес сервера; Порт»\n\n"
                               "Остальные изменения не записаны в терминал.\n\n"
                               "Изменения остаются не записанными:\n"
                               "«Навигация: Установка периода записи в память»";
        QTest::newRow("en") << "en"
                            << "The tracker confirmed that these changes were written:\n“Servers: Server address; Port”\n\n"
                               "The other changes were not written to the tracker.\n\n"
                               "These changes are still not written:\n“Navigation: Memory logging period”";
    }
    void writeCutByARefusedLoginNamesWhatWent()
    {
        QFETCH(QString, lang);
        QFETCH(QString, expected);
        setting("Survey/Status", false);
        QVERIFY(QDir(dir->path()).mkpath("translations"));
        QVERIFY(QFile::copy(ORVO_TRANSLATIONS_DIR "/en.qm", dir->filePath("translations/en.qm")));
        setting("Language/lang", lang);
        TrackerFixture tracker;
        QVERIFY(startTracker(tracker, "fw500_2"));
        SimulatedTracker &sim = tracker.sim;
        sim.setSessionLogin(true);
        openWindow();
        WAIT_READY();
        typeOver(widget<QLineEdit>("port0_line"), "20600");
        typeOver(widget<QLineEdit>("periodMinLine"), "45");
        const QString pending = documents()->changesText();
        connect(&sim, &SimulatedTracker::answerSent, &sim, [&sim](const QString &command) {
            if (command.startsWith(QLatin1String("SETSERV "))) {
                sim.setParameter("password", "5678");
                sim.endSession();
            }
        });
        bool promptUnderABox = false;
        Platform::setMessageBoxHandler([this, &promptUnderABox](QMessageBox &box) {
            boxes.append({box.windowTitle(), box.text(), box.parentWidget()});
            promptUnderABox = promptUnderABox || topLevel<AuthenticationForm>() != nullptr;
            return answers.isEmpty() ? int(QMessageBox::Ok) : answers.takeFirst();
        });

        answers = {QMessageBox::Yes};
        widget<QAbstractButton>("writeConfigButton")->click();
        AuthenticationForm *prompt = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((prompt = topLevel<AuthenticationForm>()) != nullptr, 15000);
        QVERIFY(sim.parameter("server_params").startsWith("193.0.2.10:20600,"));
        prompt->findChild<QAbstractButton *>("cancelButton")->click();
        QTRY_VERIFY_WITH_TIMEOUT(!actions()->writeInFlight(), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(boxes.size(), 2, 5000);   // the write's question, then its report
        QCOMPARE(boxes.last().text, expected);
        QVERIFY(!promptUnderABox);
        QVERIFY(!topLevel<AuthenticationForm>());
        // Not restarted with it, the main server stays pending with the rest.
        QCOMPARE(documents()->changesText(), pending);
    }

    // A read over unwritten edits asks the close's question first: Cancel
    // keeps the edits and reads nothing, No drops them and reads, Yes writes them.
    void readOverEditsAsksFirst_data()
    {
        QTest::addColumn<int>("answer");
        QTest::newRow("cancel") << int(QMessageBox::Cancel);
        QTest::newRow("no") << int(QMessageBox::No);
        QTest::newRow("yes") << int(QMessageBox::Yes);
    }
    void readOverEditsAsksFirst()
    {
        QFETCH(int, answer);
        TrackerFixture tracker;
        openWithTheNameEdited(tracker);
        if (QTest::currentTestFailed())
            return;
        SimulatedTracker &sim = tracker.sim;
        sim.clearReceived();
        boxes.clear();
        answers = {answer, int(QMessageBox::Yes)};
        widget<QAbstractButton>("readConfigButton")->click();
        QCOMPARE(boxes.value(0).text,
                 QStringLiteral("Имеются не записанные в терминал изменения.\nЗаписать изменения в терминал?"));
        switch (answer) {
        case QMessageBox::Cancel:
            QVERIFY(documents()->hasPendingChanges());
            QCOMPARE(widget<QLineEdit>("nameLine")->text(), QStringLiteral("Truck7"));
            QTRY_VERIFY_WITH_TIMEOUT(sim.receivedCommands().contains("STATUS"), 10000);   // the poll goes on
            QVERIFY(!sim.receivedCommands().contains("WHO"));
            break;
        case QMessageBox::No:
            QTRY_VERIFY_WITH_TIMEOUT(sim.receivedCommands().contains("WHO"), 10000);
            WAIT_READY();
            QVERIFY(!documents()->hasPendingChanges());
            QCOMPARE(widget<QLineEdit>("nameLine")->text(), QStringLiteral("Bus12"));
            break;
        default:
            QTRY_COMPARE_WITH_TIMEOUT(sim.parameter("device_name"), QStringLiteral("Truck7"), 10000);
            QTRY_VERIFY_WITH_TIMEOUT(sim.receivedCommands().contains("RELOAD"), 10000);
            break;
        }
        QCOMPARE(sim.parameter("device_name"), answer == QMessageBox::Yes ? QStringLiteral("Truck7")
                                                                          : QStringLiteral("Bus12"));
    }

    // Edits are made for one tracker: another one that comes up on the port
    // never gets them (they are dropped, and the person is told); the same
    // tracker coming back keeps them.
    void pendingChangesStayWithTheirTracker_data()
    {
        QTest::addColumn<bool>("another");
        QTest::newRow("same tracker back") << false;
        QTest::newRow("another tracker") << true;
    }
    void pendingChangesStayWithTheirTracker()
    {
        QFETCH(bool, another);
        TrackerFixture tracker;
        openWithTheNameEdited(tracker);
        if (QTest::currentTestFailed())
            return;
        SimulatedTracker &sim = tracker.sim;
        sim.dropLine();
        QTRY_COMPARE_WITH_TIMEOUT(state()->globalState(), int(STATE_DISCONNECTED), 10000);
        if (another) {
            sim.setSerialNumber("AVL00054321");
            sim.setParameter("imei", "356938035643817");
        }
        boxes.clear();
        QVERIFY(sim.start());
        Platform::setSerialPortOverride({trackerPortEntry(sim)});
        QTRY_VERIFY_WITH_TIMEOUT(widget<QLabel>("snLabel")->text() == sim.serialNumber(), 20000);
        WAIT_READY();
        QCOMPARE(documents()->hasPendingChanges(), !another);
        if (another) {
            QTRY_COMPARE_WITH_TIMEOUT(boxes.size(), 1, 5000);
            QVERIFY2(boxes.at(0).text.startsWith(QStringLiteral("Подключен другой терминал.")),
                     qPrintable(boxes.at(0).text));
            QCOMPARE(widget<QLineEdit>("nameLine")->text(), QStringLiteral("Bus12"));
            // Write has nothing of the first tracker's to send.
            widget<QAbstractButton>("writeConfigButton")->setEnabled(true);
            widget<QAbstractButton>("writeConfigButton")->click();
            QVERIFY(sawBox(QStringLiteral("Отсутствуют изменения для записи в терминал")));
        } else {
            QVERIFY(boxes.isEmpty());
            // The edit is shown, as the next write sends it, marked against what the tracker holds.
            QCOMPARE(widget<QLineEdit>("nameLine")->text(), QStringLiteral("Truck7"));
            QVERIFY(widget<QLineEdit>("nameLine")->toolTip().contains(QStringLiteral("«Bus12»")));
        }
        QCOMPARE(sim.parameter("device_name"), QStringLiteral("Bus12"));
    }

    // A file opened while no tracker is linked is meant for the next one read:
    // its changes stay pending for it.
    void fileOpenedWithoutATrackerIsForTheNextOne()
    {
        TrackerFixture tracker;
        QVERIFY(startTracker(tracker, "fw500_2"));
        SimulatedTracker &sim = tracker.sim;
        openWindow();
        WAIT_READY();
        dialogAnswer = dir->filePath("saved.xml");
        widget<QAbstractButton>("saveFileButton")->click();
        QVERIFY(QFile::exists(dialogAnswer));
        sim.dropLine();
        QTRY_COMPARE_WITH_TIMEOUT(state()->globalState(), int(STATE_DISCONNECTED), 10000);
        widget<QAbstractButton>("openFileButton")->click();
        QVERIFY(documents()->hasPendingChanges());
        const QString pending = documents()->changesText();
        sim.setSerialNumber("AVL00054321");
        sim.setParameter("imei", "356938035643817");
        boxes.clear();
        QVERIFY(sim.start());
        Platform::setSerialPortOverride({trackerPortEntry(sim)});
        QTRY_COMPARE_WITH_TIMEOUT(state()->globalState(), int(STATE_READY), 20000);   // read, it was disconnected
        QCOMPARE(documents()->changesText(), pending);
        QVERIFY(boxes.isEmpty());
    }

    void wrongPasswordAsksAgain()
    {
        TrackerFixture tracker;
        SimulatedTracker &sim = tracker.sim;
        // First refusal: the prompt, no message.
        AuthenticationForm *prompt = openAtThePrompt(tracker);
        QVERIFY(prompt);
        QVERIFY(boxes.isEmpty());
        // Second refusal: "Неверный пароль" alone, the prompt again once it is closed.
        int promptsUnderTheBox = -1;
        const QPointer<AuthenticationForm> first = prompt;   // deleted later, maybe not yet
        keepBoxOpen(QStringLiteral("Неверный пароль"), [&promptsUnderTheBox, first] {
            promptsUnderTheBox = 0;
            for (QWidget *w : QApplication::topLevelWidgets())
                promptsUnderTheBox += qobject_cast<AuthenticationForm *>(w) && w != first ? 1 : 0;
            return true;
        });
        enterPassword(prompt, "4321");
        QTRY_VERIFY_WITH_TIMEOUT(sawBox(QStringLiteral("Неверный пароль")), 10000);
        QTRY_VERIFY_WITH_TIMEOUT((prompt = topLevel<AuthenticationForm>()) != nullptr, 5000);
        QCOMPARE(promptsUnderTheBox, 0);
        enterPassword(prompt, "1234");
        WAIT_READY();
        QCOMPARE(widget<QLineEdit>("nameLine")->text(), sim.parameter("device_name"));
    }

    // A stored password that cannot be sent is never written to the port; it
    // counts as a wrong one: the prompt opens instead of a read without end.
    void unsendablePasswordAsks_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::newRow("carriage return") << QStringLiteral("12\r34");
        QTest::newRow("line feed") << QStringLiteral("1234\nRELOAD");
        QTest::newRow("nul") << QString(QStringLiteral("12") + QChar(0) + QStringLiteral("34"));
    }
    void unsendablePasswordAsks()
    {
        QFETCH(QString, stored);
        TrackerFixture tracker;
        SimulatedTracker &sim = tracker.sim;
        AuthenticationForm *prompt = openAtThePrompt(tracker, stored);
        QVERIFY(prompt);
        QVERIFY(!sim.receivedCommands().contains("RELOAD"));
        enterPassword(prompt, "1234");
        WAIT_READY();
        QCOMPARE(widget<QLineEdit>("nameLine")->text(), sim.parameter("device_name"));
    }

    // Cancelled, the prompt ends its read and the connection: the status line
    // says so, nothing more goes to the tracker and no half-read form is
    // shown; the next read asks for the password again, as a first time.
    void cancelledPasswordEndsTheConnection_data()
    {
        QTest::addColumn<bool>("wrongFirst");
        QTest::newRow("first prompt") << false;
        QTest::newRow("after a wrong password") << true;
    }
    void cancelledPasswordEndsTheConnection()
    {
        QFETCH(bool, wrongFirst);
        TrackerFixture tracker;
        SimulatedTracker &sim = tracker.sim;
        AuthenticationForm *prompt = openAtThePrompt(tracker);
        QVERIFY(prompt);
        if (wrongFirst) {
            const QPointer<AuthenticationForm> first = prompt;
            enterPassword(prompt, "4321");
            QTRY_VERIFY_WITH_TIMEOUT(sawBox(QStringLiteral("Неверный пароль")), 10000);
            QTRY_VERIFY_WITH_TIMEOUT((prompt = topLevel<AuthenticationForm>()) != nullptr && prompt != first, 5000);
        }
        boxes.clear();
        sim.clearReceived();
        prompt->findChild<QAbstractButton *>("cancelButton")->click();
        QCOMPARE(state()->globalState(), int(STATE_AUTH_ERROR));
        QCOMPARE(widget<QLabel>("globalStatusText")->text(), QStringLiteral("Ошибка авторизации"));
        QVERIFY(!state()->authenticationRequested());
        QVERIFY(!widget<QAbstractButton>("readConfigButton")->isEnabled());
        QTRY_VERIFY(!topLevel<AuthenticationForm>());
        QVERIFY(widget<QLineEdit>("nameLine")->text().isEmpty());
        QVERIFY(boxes.isEmpty());
        QVERIFY(sim.receivedCommands().isEmpty());

        widget<QAbstractButton>("refreshButton")->click();
        QTRY_VERIFY_WITH_TIMEOUT((prompt = topLevel<AuthenticationForm>()) != nullptr, 10000);
        QVERIFY(boxes.isEmpty());
        enterPassword(prompt, "1234");
        WAIT_READY();
        QCOMPARE(widget<QLineEdit>("nameLine")->text(), sim.parameter("device_name"));
    }

    // The prompt belongs to the read that asked: when its link ends the
    // prompt goes with it, and the tracker met again asks with one prompt of
    // its own, which no answer to the old one can end.
    void promptEndsWithItsLink()
    {
        TrackerFixture tracker;
        SimulatedTracker &sim = tracker.sim;
        AuthenticationForm *prompt = openAtThePrompt(tracker);
        QVERIFY(prompt);
        const QPointer<AuthenticationForm> old = prompt;
        sim.dropLine();
        QTRY_COMPARE_WITH_TIMEOUT(state()->globalState(), int(STATE_DISCONNECTED), 10000);
        QTRY_VERIFY(!old || !old->isVisible());

        QVERIFY(sim.start());
        Platform::setSerialPortOverride({trackerPortEntry(sim)});
        QTRY_VERIFY_WITH_TIMEOUT((prompt = topLevel<AuthenticationForm>()) != nullptr, 10000);
        int prompts = 0;
        for (QWidget *w : QApplication::topLevelWidgets())
            prompts += qobject_cast<AuthenticationForm *>(w) && w->isVisible() ? 1 : 0;
        QCOMPARE(prompts, 1);
        QVERIFY(boxes.isEmpty());
        enterPassword(prompt, "1234");
        WAIT_READY();
        QCOMPARE(widget<QLineEdit>("nameLine")->text(), sim.parameter("device_name"));
    }

    void twoTrackersOfferAChoice()
    {
        SimulatedTracker first, second;
        QVERIFY(first.loadProfile("fw500_1"));
        QVERIFY(second.loadProfile("fw510_2"));
        second.setSerialNumber("AVL00054321");
        QVERIFY(first.start());
        QVERIFY(second.start());
        Platform::setSerialPortOverride({trackerPortEntry(first), trackerPortEntry(second)});
        openWindow();

        SelectDeviceForm *chooser = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((chooser = topLevel<SelectDeviceForm>()) != nullptr, 10000);
        emit chooser->selectDeviceIndex(1);
        WAIT_READY();
        QVERIFY(second.receivedCommands().contains("WHO"));
        QVERIFY(!first.receivedCommands().contains("WHO"));
        QCOMPARE(widget<QLabel>("snLabel")->text(), QStringLiteral("AVL00054321"));
    }

    void unknownFirmwareIsWarned()
    {
        TrackerFixture tracker;
        SimulatedTracker &sim = tracker.sim;
        QVERIFY(sim.loadProfile("fw500_2"));
        sim.addAnswer("WHO", "DEV: Orvo500 FW: 1.0.0 SN: AVL00012345 OPT: CAN IMEI: 861234567890123");
        QVERIFY(tracker.start());
        openWindow();
        QTRY_VERIFY_WITH_TIMEOUT(sawBox(QStringLiteral("Версия прошивки терминала не поддерживается конфигуратором")),
                                 10000);

        // Nothing of an unknown firmware is written.
        WAIT_READY();
        boxes.clear();
        documents()->replaceElement("period", {"min", "40", "max", "120"});
        widget<QAbstractButton>("writeConfigButton")->setEnabled(true);
        widget<QAbstractButton>("writeConfigButton")->click();
        QVERIFY(sawBox(QStringLiteral("Версия прошивки терминала не поддерживается конфигуратором")));
        QCOMPARE(sim.parameter("period.min"), QStringLiteral("30"));
    }

    // The warning opens from the event loop, never inside the handling of
    // the identification answer: when it shows, the read has gone on (its
    // login is out). A replug while it is open gets one WHO and one login and
    // no second box, and closing it sends nothing into the new session.
    void unknownFirmwareWarningWaitsForTheLoop()
    {
        TrackerFixture tracker;
        SimulatedTracker &sim = tracker.sim;
        QVERIFY(sim.loadProfile("fw500_2"));
        sim.addAnswer("WHO", "DEV: Orvo500 FW: 1.0.0 SN: AVL00012345 OPT: CAN IMEI: 861234567890123");
        QVERIFY(tracker.start());
        const QString warning = QStringLiteral("Версия прошивки терминала не поддерживается конфигуратором");
        int loginsAtTheBox = -1;
        bool replugged = false;
        keepBoxOpen(warning, [&] {
            if (loginsAtTheBox < 0) {
                loginsAtTheBox = sim.receivedCommands().count("USB 1234");
                sim.dropLine();
                replugged = sim.start();
                Platform::setSerialPortOverride({trackerPortEntry(sim)});
                sim.clearReceived();
                return !replugged;
            }
            return sim.receivedCommands().contains("WHO") && state()->globalState() == STATE_READY;
        });
        openWindow();
        QTRY_VERIFY_WITH_TIMEOUT(sawBox(warning), 20000);
        QVERIFY(replugged);
        QCOMPARE(loginsAtTheBox, 1);
        WAIT_READY();
        const int before = sim.receivedCommands().size();
        QTRY_VERIFY_WITH_TIMEOUT(sim.receivedCommands().mid(before).contains("STATUS"), 10000);
        QCOMPARE(sim.receivedCommands().count("WHO"), 1);
        QCOMPARE(sim.receivedCommands().count("USB 1234"), 1);
        int warnings = 0;
        for (const Box &b : qAsConst(boxes))
            warnings += b.text == warning ? 1 : 0;
        QCOMPARE(warnings, 1);
    }

    void lostLineClearsTheWindow()
    {
        TrackerFixture tracker;
        QVERIFY(startTracker(tracker, "fw500_2"));
        SimulatedTracker &sim = tracker.sim;
        openWindow();
        WAIT_READY();
        QTRY_VERIFY_WITH_TIMEOUT(!widget<QLabel>("imei_lbl")->text().isEmpty(), 5000);
        auto *menu = widget<QListWidget>("terminalMenu");
        menu->setCurrentRow(MainForm::SystemPage);
        QVERIFY(QMetaObject::invokeMethod(window.get(), "itemSelected", Q_ARG(QModelIndex, menu->currentIndex())));
        QCOMPARE(widget<QStackedWidget>("stackedWidget")->currentIndex(), int(MainForm::SystemPage));

        sim.dropLine();
        QTRY_COMPARE_WITH_TIMEOUT(state()->globalState(), int(STATE_DISCONNECTED), 10000);
        QCOMPARE(widget<QStackedWidget>("stackedWidget")->currentIndex(), int(MainForm::StatusPage));
        QCOMPARE(menu->currentRow(), int(MainForm::StatusPage));
        QVERIFY(widget<QLabel>("imei_lbl")->text().isEmpty());
        QVERIFY(widget<QLabel>("snLabel")->text().isEmpty());
        QVERIFY(menu->item(MainForm::SystemPage)->isHidden());
        QVERIFY(!widget<QAbstractButton>("writeConfigButton")->isEnabled());
        QVERIFY(!widget<QAbstractButton>("readConfigButton")->isEnabled());
    }

    // Pages the first frame did not show go in one by one afterwards, but
    // none while the configuration is read: each would stall the read
    // between two answers. Once it is read they all go in. The window is
    // shown only once the read is under way (a window never shown does not
    // hold the search back), and the tracker answers slowly, so the first
    // frame comes during the read however busy the machine is.
    void hiddenPagesWaitForTheRead()
    {
        TrackerFixture tracker;
        QVERIFY(startTracker(tracker, "fw500_2"));
        tracker.sim.setLatencyMs(40);
        window.reset(new MainWindow);
        auto *stack = widget<QStackedWidget>("stackedWidget");
        auto pagesIn = [stack] {
            int n = 0;
            for (int i = 0; i < stack->count(); ++i)
                n += stack->widget(i)->objectName().isEmpty() ? 0 : 1;
            return n;
        };
        int atReadStart = -1;
        int atReadEnd = -1;
        connect(state(), &DeviceStateController::stateChanged, window.get(), [&](int code) {
            if (code == STATE_READ_CONFIG && atReadStart < 0) {
                atReadStart = pagesIn();
                window->show();
            }
            if (code == STATE_READY && atReadEnd < 0)
                atReadEnd = pagesIn();
        });
        WAIT_READY();
        QVERIFY(atReadStart >= 0);
        QCOMPARE(atReadEnd, atReadStart);
        QVERIFY(atReadEnd < stack->count());
        QTRY_COMPARE_WITH_TIMEOUT(pagesIn(), stack->count(), 10000);
    }

    void hotPlugNoticeRestartsTheSearch()
    {
        openWindow();
        auto *search = state()->enumerateTimer();
        QTRY_VERIFY_WITH_TIMEOUT(!search->isActive(), 5000);
        QCOMPARE(state()->globalState(), int(STATE_DISCONNECTED));
        // Without a tracker the quiet look goes on, and changes nothing.
        QVERIFY(state()->idleScanTimer()->isActive());

        TrackerFixture tracker;
        QVERIFY(startTracker(tracker, "fw500_2"));
        Platform::HotPlugNotifier::simulateChange();
        WAIT_READY();
        QVERIFY(!state()->idleScanTimer()->isActive());
    }

    // After a write the tracker restarts. Whether its port goes away and
    // comes back (the hot-plug watch sees it) or stays (no notice at all),
    // the window finds it again and reads it; what the tracker did not take
    // is still pending and shown, what its firmware does not support was
    // reported and is pending no more.
    void trackerFoundAgainAfterTheWriteRestart_data()
    {
        QTest::addColumn<int>("restart");
        QTest::newRow("port goes away") << int(SimulatedTracker::Restart::PortGoesAway);
        QTest::newRow("port stays") << int(SimulatedTracker::Restart::PortStays);
    }
    void trackerFoundAgainAfterTheWriteRestart()
    {
        QFETCH(int, restart);
        setting("Survey/Status", false);
        SimulatedTracker sim;
        QVERIFY(sim.loadProfile("fw500_2"));
        sim.setParameter("device_name", "Bus12");
        sim.setStablePath(dir->filePath("ttyTRACKER0"));
        sim.setRestart(SimulatedTracker::Restart(restart), 150);
        sim.addAnswer("^TRACK .+", "Not supported!");
        sim.addAnswer("^PERIOD .+", "ERR");
        QVERIFY2(sim.start(), qPrintable(sim.lastError()));
        // As a user starts it: the port in the environment, watched for changes.
        Platform::clearSerialPortOverride();
        qputenv("ORVO_SIM_PORTS", (sim.portName() + "=0483:5740:" + sim.serialNumber()).toUtf8());
        openWindow();
        WAIT_READY();
        typeOver(widget<QLineEdit>("nameLine"), "Truck7");
        typeOver(widget<QLineEdit>("speedMin_line"), "7");
        typeOver(widget<QLineEdit>("periodMinLine"), "45");

        sim.clearReceived();
        answers = {QMessageBox::Yes};
        widget<QAbstractButton>("writeConfigButton")->click();
        QTRY_VERIFY_WITH_TIMEOUT(sim.receivedCommands().contains("RELOAD"), 10000);
        QCOMPARE(sim.parameter("device_name"), QStringLiteral("Truck7"));
        QTRY_VERIFY_WITH_TIMEOUT(sim.receivedCommands().mid(sim.receivedCommands().indexOf("RELOAD")).contains("WHO"),
                                 10000);
        WAIT_READY();
        qunsetenv("ORVO_SIM_PORTS");

        // Reported once: not written, and not supported by the firmware.
        Box report;
        for (const Box &b : qAsConst(boxes)) {
            if (b.title == QStringLiteral("Запись конфигурации")
                && b.text.contains(QStringLiteral("«Навигация: Установка периода записи в память»")))
                report = b;
        }
        QVERIFY2(report.text.contains(QStringLiteral("не записаны в терминал")), qPrintable(report.text));
        QVERIFY2(report.text.contains(QStringLiteral("не поддерживает"))
                     && report.text.contains(QStringLiteral("«Навигация: Качество прорисовки маршрута»")),
                 qPrintable(report.text));
        QVERIFY(!report.text.contains(QStringLiteral("«Система: Имя терминала»")));

        // Read again: the refused change is still pending, and its field
        // shows it, as the next write sends it, beside what the tracker holds.
        const QDomDocument *changes = documents()->changesDoc();
        QCOMPARE(attribute(changes, "period", "min"), QStringLiteral("45"));
        QVERIFY(changes->documentElement().firstChildElement("quality_track").isNull());
        QVERIFY(changes->documentElement().firstChildElement("device_name").isNull());
        QCOMPARE(widget<QLineEdit>("periodMinLine")->text(), QStringLiteral("45"));
        QVERIFY2(widget<QLineEdit>("periodMinLine")->toolTip().contains(QStringLiteral("«30»")),
                 qPrintable(widget<QLineEdit>("periodMinLine")->toolTip()));
        QVERIFY(!widget<QLineEdit>("periodMaxLine")->toolTip().contains(QStringLiteral("«")));
        QCOMPARE(widget<QLineEdit>("nameLine")->text(), QStringLiteral("Truck7"));
        QCOMPARE(sim.parameter("period.min"), QStringLiteral("30"));
        QVERIFY(widget<QAbstractButton>("writeConfigButton")->isEnabled());
    }

    // A restart whose port comes back under the same name while the
    // "restarting" box is still open: what the tracker says meanwhile is read,
    // so it is identified once, by one answer, and is ready again before the
    // box is closed.
    void restartBoxOpenWhileThePortComesBack()
    {
        setting("Survey/Status", false);
        SimulatedTracker sim;
        sim.setRestart(SimulatedTracker::Restart::PortGoesAway, 150);
        QVERIFY2(startNamedTracker(sim), qPrintable(sim.lastError()));
        openWindow();
        WAIT_READY();

        const QString restarting = QStringLiteral("Терминал перезагружается...");
        bool readyWithTheBoxOpen = false;
        keepBoxOpen(restarting, [&] {
            readyWithTheBoxOpen = sim.receivedCommands().contains("WHO") && state()->globalState() == STATE_READY;
            return readyWithTheBoxOpen;
        });
        sim.clearReceived();
        emit state()->rebootDev();
        QTRY_VERIFY_WITH_TIMEOUT(sawBox(restarting), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(readyWithTheBoxOpen, 25000);
        QCOMPARE(sim.receivedCommands().count("WHO"), 1);
        QCOMPARE(widget<QLineEdit>("nameLine")->text(), QStringLiteral("Bus12"));
        qunsetenv("ORVO_SIM_PORTS");
    }

    // A file-error box left open while the tracker is unplugged and plugged
    // in again: once it is closed the tracker is logged in to again (a
    // tracker that keeps a session refuses everything else), and the poll
    // reads its status rather than "Access denied!".
    void replugWhileAFileErrorBoxIsOpen()
    {
        SimulatedTracker sim;
        sim.setSessionLogin(true);
        QVERIFY2(startNamedTracker(sim), qPrintable(sim.lastError()));
        openWindow();
        WAIT_READY();
        QVERIFY(sim.isLoggedIn());

        const QString fileError =
            QStringLiteral("Ошибка файловой системы\nПричина: в папку на компьютере нельзя записать файл");
        bool unplugged = false;
        bool replugged = false;
        // Unplugged and plugged in again while the box is open.
        keepBoxOpen(fileError, [&] {
            if (!unplugged) {
                unplugged = true;
                sim.dropLine();
            } else if (!sim.isRunning() && state()->globalState() == STATE_DISCONNECTED) {
                sim.clearReceived();
                sim.start();
            } else if (sim.isRunning() && sim.receivedCommands().contains("WHO")) {
                replugged = true;
            }
            return replugged;
        });
        QSignalSpy answers(&sim, &SimulatedTracker::answerSent);
        // A read into a folder that cannot be written fails at once.
        emit window->getFileFromDevice("/sd/log.txt", dir->filePath("missing/"));
        QTRY_VERIFY_WITH_TIMEOUT(sawBox(fileError), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(replugged, 25000);
        QTRY_VERIFY_WITH_TIMEOUT(sim.isLoggedIn(), 10000);
        WAIT_READY();
        // A status read after the new login, and no refusal polled on.
        const auto statusAnswered = [&answers] {
            for (const QList<QVariant> &a : qAsConst(answers)) {
                if (a.at(0).toString() == "STATUS" && a.at(1).toString() != "Access denied!")
                    return true;
            }
            return false;
        };
        QTRY_VERIFY_WITH_TIMEOUT(statusAnswered(), 10000);
        int refusals = 0;
        for (const QList<QVariant> &a : qAsConst(answers))
            refusals += a.at(1).toString() == "Access denied!";
        QVERIFY2(refusals <= 1, qPrintable(QString::number(refusals)));
        qunsetenv("ORVO_SIM_PORTS");
    }

    // The tracker takes the changes but never answers the restart: the
    // question belongs to the write, and the write ends as not written.
    void unansweredRestartEndsTheWriteAsNotWritten()
    {
        setting("Survey/Status", false);
        TrackerFixture tracker;
        QVERIFY(startTracker(tracker, "fw500_2"));
        SimulatedTracker &sim = tracker.sim;
        sim.addAnswer("^RELOAD$", "");
        openWindow();
        WAIT_READY();
        typeOver(widget<QLineEdit>("periodMinLine"), "45");
        const QString pending = documents()->changesText();

        answers = {QMessageBox::Yes, QMessageBox::Yes};
        widget<QAbstractButton>("writeConfigButton")->click();
        QTRY_COMPARE_WITH_TIMEOUT(state()->globalState(), int(STATE_WRITE_ERROR), 10000);
        QVERIFY(sawBox(QStringLiteral("Терминал не отвечает на команду.\nПродолжить запись конфигурации?")));
        // Titled as the write it belongs to, and opened over the window.
        QCOMPARE(boxes.first().title, QStringLiteral("Запись конфигурации"));
        QCOMPARE(boxes.first().parent, window.get());
        // The tracker confirmed the group: told first, then that the write did not complete.
        QTRY_VERIFY_WITH_TIMEOUT(!boxes.isEmpty() && boxes.last().title == QStringLiteral("Запись конфигурации")
                                     && boxes.last().text.contains(QStringLiteral("не завершена")), 5000);
        QCOMPARE(boxes.last().text, QStringLiteral("Терминал подтвердил запись этих изменений:\n"
                                                   "«Навигация: Установка периода записи в память»\n\n"
                                                   "Запись конфигурации не завершена."));
        QCOMPARE(documents()->changesText(), pending);
        QVERIFY(!state()->deviceBusy());
        QVERIFY(widget<QListWidget>("terminalMenu")->isEnabled());
        QVERIFY(widget<QAbstractButton>("refreshButton")->isEnabled());
    }

    // Closing from the title bar with changes the tracker cannot take now.
    void closeWithPendingChangesAfterAFailureAsks_data()
    {
        QTest::addColumn<int>("code");
        QTest::newRow("not responding") << int(STATE_NOT_RESPOND);
        QTest::newRow("read error") << int(STATE_READ_ERROR);
        QTest::newRow("write error") << int(STATE_WRITE_ERROR);
    }
    void closeWithPendingChangesAfterAFailureAsks()
    {
        QFETCH(int, code);
        openWindow();
        window->show();
        QTRY_VERIFY_WITH_TIMEOUT(!state()->enumerateTimer()->isActive(), 5000);
        documents()->replaceElement("period", {"min", "40", "max", "120"});
        state()->setGlobalState(code);
        boxes.clear();
        answers = {QMessageBox::No};
        widget<QAbstractButton>("closeMainWindow")->click();
        QCOMPARE(boxes.size(), 1);
        QVERIFY(boxes.at(0).text.startsWith(QStringLiteral("Имеются не записанные в терминал изменения.")));
        QCOMPARE(boxes.at(0).title, QStringLiteral("Закрытие конфигуратора"));
        QVERIFY(window->isVisible());
        answers = {QMessageBox::Yes};
        widget<QAbstractButton>("closeMainWindow")->click();
        QVERIFY(!window->isVisible());
    }
};

QTEST_MAIN(TstMainRoad)
#include "tst_mainroad.moc"
