// The window's one-shot device actions and its console against a simulated
// tracker: password change, PIN switch-off, output, remote configuration
// switch, restart, console commands and history, RS-to-USB, console log
// files, the debug dialog, the status calculator and the CAN-LOG flags windows.
#include "app/devicestatecontroller.h"
#include "app/mainwindow.h"
#include "config/configdocuments.h"
#include "device/deviceinterface.h"
#include "device/devicetypes.h"
#include "dialogs/debugform.h"
#include "dialogs/dialogframe.h"
#include "dialogs/reloadform.h"
#include "dialogs/securityflagsform.h"
#include "dialogs/statuscalc.h"
#include "filesizelimit.h"
#include "platform/appdir.h"
#include "platform/desktop.h"
#include "platform/serialports.h"
#include "platform/timerscale.h"
#include "trackerfixture.h"
#include "windowsettings.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDomDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QSettings>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QStyle>
#include <QtTest>
#include <memory>

namespace {
struct Box
{
    QString title;
    QString text;
};

// How many descriptors of this process have the file open.
int openCount(const QString &path)
{
    int count = 0;
    for (const QFileInfo &fd : QDir(QStringLiteral("/proc/self/fd")).entryInfoList(QDir::System))
        count += fd.symLinkTarget() == QFileInfo(path).canonicalFilePath();
    return count;
}

bool lampLit(QWidget *viewer, const char *name)
{
    auto *lamp = viewer->findChild<QLabel *>(QLatin1String(name));
    return lamp->pixmap(Qt::ReturnByValue).toImage()
           == QPixmap(QStringLiteral(":/pict/can_log_pict/%1_on.png").arg(QLatin1String(name))).toImage();
}

QStringList g_messages;
void keepMessage(QtMsgType, const QMessageLogContext &, const QString &text)
{
    g_messages << text;
}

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
    int fileDialogs = 0;

    DeviceStateController *state() const { return window->findChild<DeviceStateController *>(); }
    QAction *exchangeLogAction() const
    {
        for (QAction *action : window->findChildren<QAction *>()) {
            if (action->text() == QStringLiteral("Писать лог в файл")) {
                action->setCheckable(true);   // as the console menu makes it
                return action;
            }
        }
        return nullptr;
    }
    void typeCommand(const QString &command)
    {
        auto *cmdLine = widget<QComboBox>("cmdLine");
        cmdLine->setEditText(command);
        QTest::keyClick(cmdLine, Qt::Key_Return);   // the combo box hands the key to its line
    }
    static QByteArray contents(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    template<class T>
    T *widget(const char *name) const
    {
        return window->findChild<T *>(QLatin1String(name));
    }
    // Where the line's text, drawn as the label draws it, ends in the window;
    // and where the status dot beside it begins.
    int statusTextEnd() const
    {
        auto *line = widget<QLabel>("globalStatusText");
        const QSize size(QFontMetrics(line->font()).horizontalAdvance(line->text()), line->contentsRect().height());
        const QRect drawn = QStyle::alignedRect(line->layoutDirection(), line->alignment(), size, line->contentsRect());
        return line->mapTo(window.get(), drawn.topRight()).x();
    }
    int statusDotStart() const { return widget<QLabel>("globalStatusPict")->mapTo(window.get(), QPoint(0, 0)).x(); }
    // What the window's status line says: a note too long for the line is
    // cut there and said whole in its tool tip; either fits the line and
    // ends before the status dot.
    QString statusLineSays() const
    {
        auto *line = widget<QLabel>("globalStatusText");
        if (QFontMetrics(line->font()).horizontalAdvance(line->text()) > line->contentsRect().width())
            return QStringLiteral("(does not fit: %1)").arg(line->text());
        if (statusTextEnd() >= statusDotStart())
            return QStringLiteral("(runs under the status dot: %1)").arg(line->text());
        return line->toolTip().isEmpty() ? line->text() : line->toolTip();
    }
    // Commands the tracker got since the last clear, without the status poll's.
    QStringList sent() const
    {
        static const QStringList poll{"STATUS", "IMEI", "FUEL", "INPUTS", "OWSTATUS", "TEMP", "ACC", "RFID", "ODM",
                                      "CANLOG"};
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
        writeWindowTestSettings(dir->path());
        boxes.clear();
        answers.clear();
        Platform::setMessageBoxHandler([this](QMessageBox &box) {
            boxes.append({box.windowTitle(), box.text()});
            return answers.isEmpty() ? int(QMessageBox::Ok) : answers.takeFirst();
        });
        fileDialogs = 0;
        Platform::setFileDialogHandler([this](const Platform::FileDialogRequest &) {
            ++fileDialogs;
            return dialogAnswer;
        });
        Platform::setTimerScale(0.2);

        tracker.reset(new TrackerFixture);
        QVERIFY(tracker->start("fw500_2"));
        sim = &tracker->sim;
        window.reset(new MainWindow);
        window->buildAllPages();
        QTRY_COMPARE_WITH_TIMEOUT(state()->globalState(), int(STATE_READY), 10000);
        sim->clearReceived();
    }
    void cleanup()
    {
        window.reset();
        sim = nullptr;
        tracker.reset();
        resetWindowTestSeams();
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

    // The box shows what the tracker answered to the switch, not what was
    // clicked; a refused, unreadable or unanswered switch puts it back to the
    // tracker's last state. Clicked while a poll is in flight.
    void outputBoxShowsTheAnswer_data()
    {
        QTest::addColumn<bool>("trackerOn");     // what the tracker holds before the click
        QTest::addColumn<QString>("answer");     // in place of the tracker's own; "-" none
        QTest::addColumn<bool>("shown");
        QTest::newRow("accepted on") << false << QString() << true;
        QTest::newRow("accepted off") << true << QString() << false;
        QTest::newRow("the other state") << false << "OUTPUT0=0" << false;
        QTest::newRow("refused") << false << "ERROR" << false;
        QTest::newRow("refused while on") << true << "Not supported!" << true;
        QTest::newRow("unreadable state") << false << "OUTPUT0=x7" << false;
        QTest::newRow("not answered") << false << "-" << false;
    }
    void outputBoxShowsTheAnswer()
    {
        QFETCH(bool, trackerOn);
        QFETCH(QString, answer);
        QFETCH(bool, shown);
        auto *output = widget<QCheckBox>("outputCheckBox");
        output->setEnabled(true);
        if (trackerOn) {
            output->click();
            QTRY_COMPARE_WITH_TIMEOUT(sim->parameter("digital_output"), QStringLiteral("1"), 5000);
        }
        QTRY_COMPARE_WITH_TIMEOUT(output->isChecked(), trackerOn, 5000);
        const QString command = trackerOn ? QStringLiteral("OUTPUT0 0") : QStringLiteral("OUTPUT0 1");
        if (!answer.isNull())
            sim->addAnswer(command, answer == QLatin1String("-") ? QString() : answer);
        answers = {QMessageBox::Yes};   // go on when the tracker does not answer
        sim->setLatencyMs(100);
        sim->clearReceived();
        QTRY_VERIFY_WITH_TIMEOUT(sim->receivedCommands().contains("STATUS"), 5000);
        output->click();
        QCOMPARE(output->isChecked(), !trackerOn);
        // Handled once the poll goes on after the switch.
        QTRY_VERIFY_WITH_TIMEOUT(sim->receivedCommands().mid(sim->receivedCommands().indexOf(command)).contains("STATUS"),
                                 10000);
        QTRY_COMPARE_WITH_TIMEOUT(output->isChecked(), shown, 5000);
    }

    // What the last tracker held is forgotten with it: a switch refused
    // afterwards does not put its state back on the box.
    void outputStateForgottenWhenTheFormIsCleared()
    {
        auto *output = widget<QCheckBox>("outputCheckBox");
        output->setEnabled(true);
        // The first switch ends (its answer in) before the form is cleared.
        QSignalSpy switched(window->deviceLink(), &DeviceInterface::commandEnded);
        output->click();
        QTRY_VERIFY_WITH_TIMEOUT(!switched.isEmpty(), 5000);
        QCOMPARE(sim->parameter("digital_output"), QStringLiteral("1"));
        state()->setEditCaptureBlocked(true);   // as a new read clears the form
        QVERIFY(QMetaObject::invokeMethod(window.get(), "clearLabels"));
        state()->setEditCaptureBlocked(false);
        output->setEnabled(true);
        sim->addAnswer(QStringLiteral("OUTPUT0 0"), QStringLiteral("ERROR"));
        sim->setLatencyMs(100);
        output->click();
        // One request at a time: the console command goes once the switch ended.
        typeCommand(QStringLiteral("HELP"));
        QTRY_VERIFY_WITH_TIMEOUT(sim->receivedCommands().contains("HELP"), 10000);
        QVERIFY(!output->isChecked());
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

    // Declining the erase or the restart sends nothing and leaves the link
    // polling as it was; the status line says nothing was done.
    void declinedEraseOrRestartDoesNothing_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("cancel");
        QTest::addColumn<QString>("note");
        QTest::newRow("erase") << "eraseMemButton" << "cancelButton"
                               << "Очистка памяти отменена, терминал не изменён";
        QTest::newRow("erase closed") << "eraseMemButton" << "closeEraseMemFormButton"
                                      << "Очистка памяти отменена, терминал не изменён";
        QTest::newRow("restart") << "restartButton" << "cancelReload"
                                 << "Перезагрузка отменена, терминал не перезагружен";
    }
    void declinedEraseOrRestartDoesNothing()
    {
        QFETCH(QString, button);
        QFETCH(QString, cancel);
        QFETCH(QString, note);
        window->findChild<QAbstractButton *>(button)->click();
        QPointer<DialogFrame> form = window->findChild<DialogFrame *>();
        QVERIFY(form);
        form->findChild<QAbstractButton *>(cancel)->click();
        QTRY_VERIFY(!form);
        QCOMPARE(statusLineSays(), note);
        // Said on the window's own line: no second status bar covers it.
        QVERIFY(window->findChildren<QStatusBar *>().isEmpty());
        QVERIFY(boxes.isEmpty());
        sim->clearReceived();
        QTRY_VERIFY_WITH_TIMEOUT(sim->receivedCommands().contains(QStringLiteral("STATUS")), 10000);
        QVERIFY(sent().isEmpty());
        QVERIFY(state()->globalState() != STATE_DISCONNECTED);
        // The poll goes on under the note; then the state's own line comes back.
        QTRY_COMPARE_WITH_TIMEOUT(statusLineSays(), QStringLiteral("Терминал подключен"), 10000);
        QVERIFY(window->findChildren<QStatusBar *>().isEmpty());
    }

    // The tracker ends the login session under the program (a restart too
    // quick for the port): the status line says so, and the window stays whole.
    void lostSessionIsSaidOnTheStatusLine()
    {
        window->show();   // a hidden line is told of a new width only when shown
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        QSignalSpy lost(window->deviceLink(), &DeviceInterface::sessionLost);
        sim->setSessionLogin(true);
        sim->endSession();   // the next poll is refused until a new login
        QVERIFY(lost.wait(10000));
        const QString note = lost.first().first().toString();
        QCOMPARE(statusLineSays(), note);
        QVERIFY(window->findChildren<QStatusBar *>().isEmpty());
        // Whole at the window's own width; cut, and said whole in the tool
        // tip, whenever the line gets a narrower one.
        auto *line = widget<QLabel>("globalStatusText");
        QCOMPARE(line->text(), note);
        const int width = line->width();
        line->setFixedWidth(width - 80);
        QTRY_VERIFY(line->text().size() < note.size());
        QVERIFY2(line->text().endsWith(QChar(0x2026)) && note.startsWith(line->text().chopped(1)),
                 qPrintable(line->text()));
        QCOMPARE(statusLineSays(), note);
        line->setFixedWidth(width);
        QTRY_COMPARE(line->text(), note);
        QTRY_VERIFY_WITH_TIMEOUT(sim->isLoggedIn(), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(state()->globalState(), int(STATE_READY), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(statusLineSays(), QStringLiteral("Терминал подключен"), 10000);
        QVERIFY(window->findChildren<QStatusBar *>().isEmpty());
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

    void enterOnAnEmptyLineSendsNothing()
    {
        typeCommand(QString());
        typeCommand(QStringLiteral("SN"));
        QTRY_VERIFY_WITH_TIMEOUT(sent().contains("SN"), 5000);
        QCOMPARE(sent().join(" "), QStringLiteral("SN"));
        QCOMPARE(widget<QComboBox>("cmdLine")->itemText(0), QStringLiteral("SN"));
    }

    // The converter command, then the question whether the port stays open.
    void rsToUsb_data()
    {
        QTest::addColumn<QList<int>>("replies");
        QTest::addColumn<bool>("commandSent");
        QTest::addColumn<bool>("portOpen");
        QTest::addColumn<int>("stateAfter");
        QTest::newRow("port kept for the console") << QList<int>{QMessageBox::Yes, QMessageBox::Yes} << true << true
                                                   << int(STATE_DISCONNECTED);
        QTest::newRow("port closed") << QList<int>{QMessageBox::Yes, QMessageBox::No} << true << false
                                     << int(STATE_READY);
        QTest::newRow("not switched") << QList<int>{QMessageBox::Cancel} << false << true << int(STATE_READY);
    }
    void rsToUsb()
    {
        QFETCH(QList<int>, replies);
        QFETCH(bool, commandSent);
        QFETCH(bool, portOpen);
        QFETCH(int, stateAfter);
        auto *source = widget<QComboBox>("rsSourseComboBox");
        auto *speed = widget<QComboBox>("rsSpeedComboBox");
        source->clear();
        source->addItems({"RS232", "RS485"});
        source->setCurrentIndex(1);
        speed->clear();
        speed->addItem("115200");
        answers = replies;
        QCOMPARE(openCount(sim->portName()), 2);   // the link's and the simulated tracker's own
        widget<QAbstractButton>("rsToUsbButton")->click();
        QCOMPARE(openCount(sim->portName()), portOpen ? 2 : 1);
        QCOMPARE(boxes.size(), replies.size());
        QCOMPARE(boxes.value(0).title, QStringLiteral("RS485 в USB"));
        if (replies.size() > 1)
            QCOMPARE(boxes.value(1).text,
                     QStringLiteral("Оставить открытым порт терминала для работы через консоль конфигуратора?"));
        if (commandSent)
            QTRY_VERIFY_WITH_TIMEOUT(sim->receivedCommands().contains("RS2USB 1,115200"), 5000);
        else
            QVERIFY(!sim->receivedCommands().contains("RS2USB 1,115200"));
        if (stateAfter == STATE_DISCONNECTED) {
            QCOMPARE(state()->globalState(), stateAfter);
            QCOMPARE(widget<QStackedWidget>("stackedWidget")->currentWidget()->objectName(),
                     QStringLiteral("terminalPage"));
        } else if (!portOpen) {
            // The port handed to the converter ends the link: no tracker is shown.
            QTRY_COMPARE(state()->globalState(), int(STATE_DISCONNECTED));
        } else {
            QVERIFY(state()->globalState() != int(STATE_DISCONNECTED));
        }
    }

    void consoleTextSaved()
    {
        auto *console = widget<QTextEdit>("terminalEdit");
        console->setPlainText("line one\nline two");
        dialogAnswer = dir->filePath("console.log");
        QVERIFY(QMetaObject::invokeMethod(window.get(), "saveConsoleLog"));
        QCOMPARE(contents(dialogAnswer), QByteArray("line one\nline two"));
        QVERIFY(boxes.isEmpty());

        dialogAnswer = dir->filePath("missing/folder/console.log");
        QVERIFY(QMetaObject::invokeMethod(window.get(), "saveConsoleLog"));
        QCOMPARE(boxes.value(0).text, QStringLiteral("Ошибка сохранения файла"));

        // A disk that fills up while writing: reported, and no half file left.
        boxes.clear();
        dialogAnswer = dir->filePath("full.log");
        {
            FileSizeLimit limit(8);
            QVERIFY(QMetaObject::invokeMethod(window.get(), "saveConsoleLog"));
        }
        QCOMPARE(boxes.value(0).text, QStringLiteral("Ошибка сохранения файла"));
        QVERIFY(!QFile::exists(dialogAnswer));
    }

    void historyWriteErrorKeepsTheLastHistory()
    {
        const QString history = dir->filePath("cmd_history.txt");
        QFile old(history);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("\nOLD");
        old.close();
        widget<QComboBox>("cmdLine")->addItems({"STATUS", "WHO", "SN"});
        g_messages.clear();
        const QtMessageHandler previous = qInstallMessageHandler(keepMessage);
        {
            FileSizeLimit limit(4);
            window.reset();
        }
        qInstallMessageHandler(previous);
        QCOMPARE(contents(history), QByteArray("\nOLD"));
        QVERIFY(!g_messages.filter("Cannot write the command history").isEmpty());
    }

    // A password or PIN typed into the console reaches the tracker but is
    // neither listed nor written to the history file.
    void historyKeepsNoSecrets()
    {
        auto *cmdLine = widget<QComboBox>("cmdLine");
        typeCommand("SN");
        typeCommand("PIN0 9090");
        QTRY_VERIFY_WITH_TIMEOUT(sent().contains("PIN0 9090"), 5000);
        QCOMPARE(cmdLine->findText("PIN0 9090"), -1);
        QVERIFY(cmdLine->currentText().isEmpty());
        QCOMPARE(cmdLine->itemText(0), QStringLiteral("SN"));
        // A refused command (two pasted lines) never reached the tracker: not kept either.
        typeCommand("WHO\r\nSN");
        QTRY_VERIFY_WITH_TIMEOUT(widget<QTextEdit>("terminalEdit")->toPlainText().contains("Команда не отправлена"),
                                 5000);
        QCOMPARE(cmdLine->findText("WHO\r\nSN"), -1);
        QCOMPARE(cmdLine->itemText(0), QStringLiteral("SN"));
        cmdLine->addItem("USB 1234");   // as an older history file may hold it
        window.reset();
        QCOMPARE(contents(dir->filePath("cmd_history.txt")), QByteArray("\nSN"));

        QFile old(dir->filePath("cmd_history.txt"));
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("\nWHO\nPASS 1234,5678\nSN");
        old.close();
        window.reset(new MainWindow);
        window->buildAllPages();
        QCOMPARE(widget<QComboBox>("cmdLine")->count(), 3);   // the empty first line, WHO and SN
        QCOMPARE(widget<QComboBox>("cmdLine")->findText("PASS 1234,5678"), -1);
    }

    // The mobile network password typed into the console and echoed in the
    // tracker's answer is masked in every sink: the console, a saved console,
    // the list of commands and the history file.
    void networkPasswordStaysMasked()
    {
        const QString command = QStringLiteral("SETGPRS1 internet.op2,,netsecret");
        typeCommand(command);
        QTRY_VERIFY_WITH_TIMEOUT(sent().contains(command), 5000);
        auto *console = widget<QTextEdit>("terminalEdit");
        QTRY_VERIFY_WITH_TIMEOUT(console->toPlainText().contains("GPRS1: APN=internet.op2"), 5000);
        QVERIFY(console->toPlainText().contains("SETGPRS1 internet.op2,,****"));
        QVERIFY(!console->toPlainText().contains("netsecret"));
        dialogAnswer = dir->filePath("console.log");
        QVERIFY(QMetaObject::invokeMethod(window.get(), "saveConsoleLog"));
        QVERIFY(!contents(dialogAnswer).isEmpty());
        QVERIFY(!contents(dialogAnswer).contains("netsecret"));
        QCOMPARE(widget<QComboBox>("cmdLine")->findText(command), -1);
        window.reset();
        QVERIFY(!contents(dir->filePath("cmd_history.txt")).contains("netsecret"));
    }

    // Checked: a file is asked for and the exchange goes there; unchecked: it
    // stops; checked again: a new file is asked for.
    void exchangeLogOnOffAgain()
    {
        QAction *action = exchangeLogAction();
        QVERIFY(action);
        const QString first = dir->filePath("first.log");
        dialogAnswer = first;
        action->trigger();
        QVERIFY(action->isChecked());
        QCOMPARE(fileDialogs, 1);
        typeCommand("SN");
        QTRY_VERIFY_WITH_TIMEOUT(contents(first).contains("SN\r\n"), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(contents(first).contains("SN AVL"), 5000);   // the answer, as received

        action->trigger();
        QVERIFY(!action->isChecked());
        QCOMPARE(fileDialogs, 1);
        typeCommand("WHO");
        QTRY_VERIFY_WITH_TIMEOUT(widget<QTextEdit>("terminalEdit")->toPlainText().contains("DEV: Orvo500"), 5000);
        QVERIFY(!contents(first).contains("WHO"));

        const QString second = dir->filePath("second.log");
        dialogAnswer = second;
        action->trigger();
        QCOMPARE(fileDialogs, 2);
        typeCommand("IMEI");
        QTRY_VERIFY_WITH_TIMEOUT(contents(second).contains("IMEI\r\n"), 5000);
        QVERIFY(boxes.isEmpty());
    }

    void exchangeLogFailures_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("diskFull");
        QTest::addColumn<QString>("message");
        QTest::newRow("no file chosen") << "" << false << "Ошибка создания файла";
        QTest::newRow("file cannot be made") << "missing/folder/x.log" << false << "Ошибка записи файла";
        QTest::newRow("disk full while logging") << "full.log" << true << "Ошибка записи файла";
    }
    void exchangeLogFailures()
    {
        QFETCH(QString, file);
        QFETCH(bool, diskFull);
        QFETCH(QString, message);
        QAction *action = exchangeLogAction();
        dialogAnswer = file.isEmpty() ? QString() : dir->filePath(file);
        std::unique_ptr<FileSizeLimit> limit(diskFull ? new FileSizeLimit(16) : nullptr);
        action->trigger();
        if (diskFull)
            typeCommand("WHO");
        QTRY_VERIFY_WITH_TIMEOUT(!boxes.isEmpty(), 5000);
        limit.reset();
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes.at(0).title, QStringLiteral("Ошибка"));
        QVERIFY2(boxes.at(0).text.startsWith(message), qPrintable(boxes.at(0).text));
        QVERIFY(!action->isChecked());
    }

    void debugDialogSendsTheChoice()
    {
        widget<QAbstractButton>("debugModeButton")->click();
        QPointer<DebugForm> form = window->findChild<DebugForm *>();
        QVERIFY(form);
        QVERIFY(form->isVisible());
        auto *source = form->findChild<QComboBox *>("sourceDbgComboBox");
        auto *level = form->findChild<QComboBox *>("levelDbgcomboBox");
        QVERIFY(source->count() > 1);   // the catalogue's lists of this firmware
        source->setCurrentIndex(source->findText("GSM"));
        level->setCurrentIndex(level->findText("Отладка"));
        form->findChild<QAbstractButton *>("runDebugButton")->click();
        QVERIFY(state()->terminalDebugMode());
        QTRY_VERIFY_WITH_TIMEOUT(sent().contains("SYSLOG LEVEL=GSM,D"), 5000);
        QTRY_VERIFY(!form);
    }

    // The tracker holds event mask FFFFFFFF and priority mask 3; the edits of
    // the calculator come back as one pending element.
    void statusCalcMasks_data()
    {
        QTest::addColumn<QStringList>("boxesToClick");
        QTest::addColumn<QString>("param");
        QTest::addColumn<QString>("priority");
        QTest::newRow("closed unchanged") << QStringList() << QString() << QString();
        QTest::newRow("event mask") << QStringList{"bitN_0"} << "0xfffffffe" << "0x3";
        QTest::newRow("priority mask") << QStringList{"priorityBitN_2"} << "0xffffffff" << "0x7";
        QTest::newRow("both masks") << QStringList{"bitN_4", "priorityBitN_0"} << "0xffffffef" << "0x2";
        QTest::newRow("ticked and unticked") << QStringList{"bitN_4", "bitN_4"} << QString() << QString();
    }
    void statusCalcMasks()
    {
        QFETCH(QStringList, boxesToClick);
        QFETCH(QString, param);
        QFETCH(QString, priority);
        auto *docs = window->findChild<ConfigDocuments *>();
        QVERIFY(!docs->hasPendingChanges());
        QVERIFY(QMetaObject::invokeMethod(window.get(), "runStatusCalc", Q_ARG(QString, "0x00000000")));
        QVERIFY(QMetaObject::invokeMethod(window.get(), "runStatusCalc", Q_ARG(QString, "0x00000001")));
        QCOMPARE(window->findChildren<StatusCalc *>().size(), 1);   // one at a time
        QPointer<StatusCalc> calc = window->findChild<StatusCalc *>();
        auto box = [&calc](const QString &name) { return calc->findChild<QWidget *>(name)->findChild<QCheckBox *>(); };
        for (const QString &name : boxesToClick)
            box(name)->click();
        const bool edited = !boxesToClick.isEmpty() && box(boxesToClick.first())->isChecked();
        calc->findChild<QAbstractButton *>("closeStatusCalcButton")->click();
        QTRY_VERIFY(!calc);

        if (param.isEmpty()) {
            QVERIFY(!docs->hasPendingChanges());
        } else {
            const QDomNodeList masks = docs->changesDoc()->elementsByTagName("statusMask");
            QCOMPARE(masks.size(), 1);
            QCOMPARE(masks.at(0).toElement().attribute("param"), param);
            QCOMPARE(masks.at(0).toElement().attribute("priority"), priority);
            QCOMPARE(docs->changesDoc()->documentElement().childNodes().size(), 1);
        }
        // Closed, so the link opens a fresh calculator on the masks held now.
        QVERIFY(QMetaObject::invokeMethod(window.get(), "runStatusCalc", Q_ARG(QString, "0x00000000")));
        calc = window->findChild<StatusCalc *>();
        QVERIFY(calc);
        if (!boxesToClick.isEmpty())
            QCOMPARE(box(boxesToClick.first())->isChecked(), edited);
        calc->close();
    }

    // Every flags window follows the poll's flag words until it is closed.
    void flagsWindowsFollowThePoll()
    {
        // The poll asks for CAN-LOG data while a serial interface reads it.
        auto *rs232 = widget<QComboBox>("rs232ComboBox");
        QVERIFY(rs232->findText("CAN-LOG") >= 0);
        rs232->setCurrentIndex(rs232->findText("CAN-LOG"));
        QVERIFY(QMetaObject::invokeMethod(window.get(), "on_showSecurityStateFlags_clicked"));
        QVERIFY(QMetaObject::invokeMethod(window.get(), "on_showSecurityStateFlags_clicked"));
        const QList<SecurityFlagsForm *> opened = window->findChildren<SecurityFlagsForm *>();
        QCOMPARE(opened.size(), 2);
        QPointer<SecurityFlagsForm> first = opened.at(0);
        QPointer<SecurityFlagsForm> second = opened.at(1);
        // The simulated tracker reports S=0x1F: ignition to dynamic ignition.
        QTRY_VERIFY_WITH_TIMEOUT(lampLit(first, "can6_4") && lampLit(second, "can6_4"), 5000);
        QVERIFY(!lampLit(first, "can6_5"));

        sim->setParameter("live.canlog", "CANLOG F=1,S=0x20,P=0x80000000");
        QTRY_VERIFY_WITH_TIMEOUT(lampLit(first, "can6_5") && lampLit(second, "can6_5"), 5000);
        QVERIFY(lampLit(first, "can7_31") && lampLit(second, "can7_31"));
        QVERIFY(!lampLit(first, "can6_4") && !lampLit(second, "can6_4"));

        first->findChild<QAbstractButton *>("closeSecurityFlagsFormButton")->click();
        QTRY_VERIFY(!first);
        sim->setParameter("live.canlog", "CANLOG F=1,S=0x1,P=0x0");
        QTRY_VERIFY_WITH_TIMEOUT(lampLit(second, "can6_0") && !lampLit(second, "can7_31"), 5000);
        QCOMPARE(window->findChildren<SecurityFlagsForm *>().size(), 1);
    }
};

QTEST_MAIN(TstWindowActions)
#include "tst_windowactions.moc"
