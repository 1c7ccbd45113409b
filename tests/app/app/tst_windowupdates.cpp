// The window's update checks against the loopback update server: what each
// answer shows, the check button back after every end, the configurator
// offer, download and installation, and the firmware found on the server.
#include "app/devicestatecontroller.h"
#include "app/mainwindow.h"
#include "config/configdocuments.h"
#include "device/devicetypes.h"
#include "files_updates/net.h"
#include "platform/appdir.h"
#include "platform/desktop.h"
#include "platform/timerscale.h"
#include "platform/updatelauncher.h"
#include "ftpservice.h"
#include "updateserver.h"
#include "zipbuilder.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <memory>

namespace {
struct Box
{
    QString title;
    QString text;
};

QByteArray zipWithScript()
{
    return ZipBuilder::build({{ZipBuilder::Entry::File, "startupd.cmd", "copy new\\*.* .\n"},
                              {ZipBuilder::Entry::File, "new/configurator.exe", "MZ"}});
}
} // namespace

class TstWindowUpdates : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<UpdateServer> server;
    QList<Box> boxes;
    QList<int> answers;
    QStringList started;
    int processEnds = 0;
    QString saveAs;   // the answer of the save dialog

    QString path(const QString &name) const { return dir->filePath(name); }
    static DeviceStateController *state(MainWindow &w) { return w.findChild<DeviceStateController *>(); }
    static QAbstractButton *checkButton(MainWindow &w) { return w.findChild<QAbstractButton *>("checkUpdatesButton"); }
    static QString statusText(MainWindow &w) { return w.findChild<QLabel *>("globalStatusText")->text(); }
    QStringList texts() const
    {
        QStringList out;
        for (const Box &b : boxes)
            out << b.text;
        return out;
    }
    // No tracker search meanwhile: its "waiting for a tracker" would overwrite
    // the status the check leaves.
    static void quietWindow(MainWindow &w) { state(w)->enumerateTimer()->stop(); }
    void check(MainWindow &w)
    {
        QVERIFY(QMetaObject::invokeMethod(&w, "checkUpdates"));
        QVERIFY(!checkButton(w)->isEnabled());
    }

    // The FTP service as the update server's, its login in the settings.
    void useFtp(const FtpService &ftp)
    {
        QSettings settings(path("settings.conf"), QSettings::IniFormat);
        settings.setValue("UpdateServer/FtpPort", ftp.port());
        settings.setValue("UpdateServer/FtpUser", "updater");
        settings.setValue("UpdateServer/FtpPassword", "s3cret");
    }
    // An update downloaded before: its archive and its start script.
    void keepPreviousUpdate()
    {
        QVERIFY(QDir(dir->path()).mkpath("updates"));
        QFile previous(path("updates/update.zip"));
        QVERIFY(previous.open(QIODevice::WriteOnly));
        previous.write("previous update");
        QFile script(path("updates/startupd.cmd"));
        QVERIFY(script.open(QIODevice::WriteOnly));
    }

private slots:
    void init()
    {
        dir.reset(new QTemporaryDir);
        QVERIFY(QFile::copy(ORVO_FIXTURE_DB, path("devices.db")));
        Platform::setApplicationDirOverride(dir->path());
        server.reset(new UpdateServer);
        QVERIFY(server->listen());
        QSettings settings(path("settings.conf"), QSettings::IniFormat);
        settings.setValue("UpdateServer/IP", "127.0.0.1");
        settings.setValue("UpdateServer/Port", server->port());
        settings.setValue("UpdateServer/FtpPort", 1);   // no FTP service: the archive comes over TCP
        boxes.clear();
        answers.clear();
        started.clear();
        processEnds = 0;
        Platform::setMessageBoxHandler([this](QMessageBox &box) {
            boxes.append({box.windowTitle(), box.text()});
            return answers.isEmpty() ? int(QMessageBox::Ok) : answers.takeFirst();
        });
        Platform::setUpdateScriptStarter([this](const QString &script) {
            started << script;
            return Platform::UpdateStart::Started;
        });
        Platform::setProcessEnder([this] { ++processEnds; });
        Platform::setFileDialogHandler([this](const Platform::FileDialogRequest &) { return saveAs; });
    }
    void cleanup()
    {
        server.reset();
        Platform::setTimerScale(1.0);
        Platform::setMessageBoxHandler(nullptr);
        Platform::setUpdateScriptStarter({});
        Platform::setProcessEnder({});
        Platform::setFileDialogHandler({});
        Platform::setApplicationDirOverride(QString());
        dir.reset();
    }

    // Every way a check ends brings the button back and says what it found.
    void checkResults_data()
    {
        QTest::addColumn<QString>("serverState");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("status");
        QTest::addColumn<int>("requests");   // the configurator step runs unless the server is gone
        QTest::newRow("all up to date") << "normal" << "На сервере нет доступных обновлений" << "" << 2;
        // Without a tracker nothing is newer than the firmware it runs.
        QTest::newRow("firmware stored") << "firmware" << "На сервере нет доступных обновлений" << "" << 2;
        QTest::newRow("refused") << "refusing" << "Сервер обновлений недоступен" << "Сервер обновлений недоступен" << 0;
        QTest::newRow("silent") << "silent" << "Ошибка обмена данными с сервером"
                                << "Ошибка обмена данными с сервером" << 1;
        // Ends that once looked like a normal end, with nothing said.
        QTest::newRow("request refused") << "refuse request" << "Ошибка обмена данными с сервером"
                                         << "Ошибка обмена данными с сервером" << 2;
        QTest::newRow("closed mid-transfer") << "close mid-transfer" << "Ошибка обмена данными с сервером"
                                             << "Ошибка обмена данными с сервером" << 2;
        QTest::newRow("chunk at a wrong offset") << "wrong offset" << "Ошибка обмена данными с сервером"
                                                 << "Ошибка обмена данными с сервером" << 2;
    }
    void checkResults()
    {
        QFETCH(QString, serverState);
        QFETCH(QString, message);
        QFETCH(QString, status);
        QFETCH(int, requests);
        if (serverState == "refusing")
            server->setRefusing(true);
        else if (serverState == "silent")
            server->setBehaviour(UpdateServer::Behaviour::Silent);
        else if (serverState == "firmware")
            server->setFirmware("*", QByteArray::fromHex("55aa56455253494f4e000000010203") + QByteArray(2000, '\xff'));
        else if (serverState == "refuse request")
            server->setBehaviour(UpdateServer::Behaviour::RefuseRequest);
        if (serverState == "close mid-transfer" || serverState == "wrong offset") {
            server->setFirmware("*", QByteArray::fromHex("55aa56455253494f4e0000000102030000") + QByteArray(3000, 'f'));
            server->setBehaviour(serverState == "wrong offset" ? UpdateServer::Behaviour::WrongOffsetThenClose
                                                               : UpdateServer::Behaviour::CloseMidTransfer,
                                 1);
        }
        // Only a silent server is waited for; the others answer within the real time-outs.
        Platform::setTimerScale(serverState == "silent" ? 0.02 : 1.0);
        MainWindow w;
        quietWindow(w);
        check(w);
        QTRY_COMPARE(server->requests().size(), requests);
        QTRY_VERIFY(checkButton(w)->isEnabled());
        QTRY_COMPARE(texts(), QStringList{message});
        QCOMPARE(boxes.at(0).title, QStringLiteral("Проверка обновлений"));
        QCOMPARE(statusText(w), status);
        if (serverState == "firmware") {
            // Saved into the store under the name its header gives.
            QVERIFY(QFile::exists(path("firmware/1.2.3_update.bin")));
            QVERIFY(!state(w)->fwUpdateAvailable());
        }
        // A second check starts afresh.
        boxes.clear();
        check(w);
        QTRY_VERIFY(checkButton(w)->isEnabled());
        QTRY_COMPARE(boxes.size(), 1);
    }

    // "Check for updates" pressed while the automatic check still runs gets
    // an answer of its own: the result, or that the check failed.
    void manualCheckDuringAutomaticOne_data()
    {
        QTest::addColumn<bool>("timesOut");
        QTest::addColumn<bool>("inFirmwareStep");
        QTest::addColumn<QString>("message");
        QTest::newRow("times out, firmware step") << true << true << "Ошибка обмена данными с сервером";
        QTest::newRow("times out, configurator step") << true << false << "Ошибка обмена данными с сервером";
        QTest::newRow("up to date, firmware step") << false << true << "На сервере нет доступных обновлений";
        QTest::newRow("up to date, configurator step") << false << false << "На сервере нет доступных обновлений";
    }
    void manualCheckDuringAutomaticOne()
    {
        QFETCH(bool, timesOut);
        QFETCH(bool, inFirmwareStep);
        QFETCH(QString, message);
        // The step's answer waits until the press has come (or never comes).
        server->holdFrom(inFirmwareStep ? 0 : 1);
        if (timesOut)
            Platform::setTimerScale(0.1);
        MainWindow w;
        quietWindow(w);
        Net *net = w.findChild<Net *>();
        QVERIFY(net);
        QSignalSpy requests(server.get(), &UpdateServer::requestReceived);
        QVERIFY(QMetaObject::invokeMethod(&w, "startUpdater"));
        QTRY_COMPARE(requests.size(), inFirmwareStep ? 1 : 2);
        QVERIFY(net->exchangeRunning());
        QCOMPARE(net->checkingFirmware(), inFirmwareStep);
        QVERIFY(checkButton(w)->isEnabled());
        checkButton(w)->click();
        QVERIFY(!checkButton(w)->isEnabled());
        QCOMPARE(statusText(w), QStringLiteral("Ожидание ответа от сервера"));
        if (!timesOut)
            server->release();
        QTRY_COMPARE_WITH_TIMEOUT(texts(), QStringList{message}, 20000);
        QTRY_VERIFY(checkButton(w)->isEnabled());
        QVERIFY(!net->exchangeRunning());
        QCoreApplication::processEvents();
        QCOMPARE(boxes.size(), 1);
    }

    // A failed FTP download names its address in Qt's error text; neither the
    // log nor anything shown holds the login.
    void ftpLoginStaysOut()
    {
        QTemporaryDir ftpRoot;   // without the archive: the FTP download fails
        FtpService ftp;
        QVERIFY2(ftp.start(ftpRoot.path(), "updater", "s3cret"), qPrintable(ftp.error()));
        useFtp(ftp);
        server->setConfigurator("9.0.0", zipWithScript(), "conf_9.0.0.zip");
        LogCapture log;
        MainWindow w;
        quietWindow(w);
        answers = {QMessageBox::Yes, QMessageBox::No};   // download; do not install now
        check(w);
        QTRY_COMPARE(boxes.size(), 2);   // the archive came over TCP after all
        QTRY_VERIFY(checkButton(w)->isEnabled());
        QVERIFY(!LogCapture::lines().filter("Reply error: ").isEmpty());
        const QStringList seen = texts() + QStringList{statusText(w)} + LogCapture::lines();
        QCOMPARE(seen.filter("s3cret"), QStringList());
        QCOMPARE(seen.filter(QRegularExpression("://[^/\\s]*@")), QStringList());
    }

    // An FTP file shorter than the offer is no download: nothing is saved or
    // offered for installing, the update downloaded before stays, and the
    // chunks that should bring it instead break off, which is told.
    void shortFtpDownloadTold()
    {
        const QByteArray archive = zipWithScript() + QByteArray(30000, 'z');
        QTemporaryDir ftpRoot;
        QFile served(ftpRoot.filePath("conf_9.0.0.zip"));
        QVERIFY(served.open(QIODevice::WriteOnly));
        served.write(QByteArray(16, '#') + archive.left(15000));
        served.close();
        FtpService ftp;
        QVERIFY2(ftp.start(ftpRoot.path(), "updater", "s3cret"), qPrintable(ftp.error()));
        useFtp(ftp);
        keepPreviousUpdate();
        QFile previous(path("updates/update.zip"));
        QFile script(path("updates/startupd.cmd"));
        server->setConfigurator("9.0.0", archive, "conf_9.0.0.zip");
        server->setBehaviour(UpdateServer::Behaviour::CloseMidTransfer, 2);
        MainWindow w;
        quietWindow(w);
        answers = {QMessageBox::Yes, QMessageBox::Yes};   // download; install (never asked)
        check(w);
        QTRY_COMPARE_WITH_TIMEOUT(boxes.size(), 2, 20000);
        QTRY_VERIFY(checkButton(w)->isEnabled());
        QCOMPARE(texts(), (QStringList{"Доступно обновление конфигуратора v9.0.0<br>Загрузить обновление?",
                                       "Ошибка обмена данными с сервером"}));
        QCOMPARE(statusText(w), QStringLiteral("Ошибка обмена данными с сервером"));
        QVERIFY(started.isEmpty());
        QCOMPARE(processEnds, 0);
        QVERIFY(previous.open(QIODevice::ReadOnly));
        QCOMPARE(previous.readAll(), QByteArray("previous update"));
        QVERIFY(script.exists());
        QTRY_COMPARE(state(w)->globalState(), int(STATE_DISCONNECTED));
    }

    // An FTP service that takes the connection and then says nothing, with
    // an archive small enough for the download's deadline to come before the
    // stall watch: the chunks bring the archive, and it is installed.
    void silentFtpSmallArchiveInstalled()
    {
        const QByteArray archive = ZipBuilder::ofSize(30000);
        FtpService ftp;
        QVERIFY2(ftp.startSilent(), qPrintable(ftp.error()));
        useFtp(ftp);
        keepPreviousUpdate();
        server->setConfigurator("9.0.0", archive, "conf_9.0.0.zip");
        // The deadline of some 40 s comes after 4 s, the stall watch after 6 s.
        Platform::setTimerScale(0.1);
        LogCapture log;
        MainWindow w;
        quietWindow(w);
        answers = {QMessageBox::Yes, QMessageBox::Yes};   // download; install
        check(w);
        QTRY_COMPARE_WITH_TIMEOUT(processEnds, 1, 30000);
        // Offered, then downloaded through the chunks and asked about (the question's wording is the platform's).
        QCOMPARE(texts().size(), 2);
        QCOMPARE(texts().at(0), QStringLiteral("Доступно обновление конфигуратора v9.0.0<br>Загрузить обновление?"));
        QVERIFY2(texts().at(1).startsWith(QStringLiteral("Обновление загружено.")), qPrintable(texts().at(1)));
        QVERIFY(!LogCapture::lines().filter("FTP download not done by its deadline at 0 bytes").isEmpty());
        QCOMPARE(server->requests().size(), 3);   // the checks and the chunks
        QCOMPARE(started, QStringList{path("updates/startupd.cmd")});
    }

    // An FTP download that trickles on is given up at its deadline and the
    // chunks are tried; when they trickle too, the download is told as cut
    // for a server too slow, the bar empty again, nothing saved or offered
    // for installing, and the update downloaded before kept.
    void slowServerTold()
    {
        const QByteArray archive = ZipBuilder::ofSize(20000);
        QTemporaryDir ftpRoot;
        QFile served(ftpRoot.filePath("conf_9.0.0.zip"));
        QVERIFY(served.open(QIODevice::WriteOnly));
        served.write(QByteArray(16, '#') + archive);
        served.close();
        FtpService ftp;
        QVERIFY2(ftp.start(ftpRoot.path(), "updater", "s3cret", 100), qPrintable(ftp.error()));   // minutes long
        useFtp(ftp);
        keepPreviousUpdate();
        QFile previous(path("updates/update.zip"));
        QFile script(path("updates/startupd.cmd"));
        server->setConfigurator("9.0.0", archive, "conf_9.0.0.zip");
        server->setTrickle(100);
        // The deadline of some 30 s comes after 3 s; the pauses of the FTP
        // service (2 s) stay well within the stall watch (6 s).
        Platform::setTimerScale(0.1);
        MainWindow w;
        quietWindow(w);
        w.findChild<Net *>()->chunkGapMs = 1 << 24;   // a part still coming is never judged short
        answers = {QMessageBox::Yes, QMessageBox::Yes};   // download; install (never asked)
        check(w);
        QTRY_COMPARE_WITH_TIMEOUT(boxes.size(), 2, 30000);
        QTRY_VERIFY(checkButton(w)->isEnabled());
        QCOMPARE(texts(), (QStringList{"Доступно обновление конфигуратора v9.0.0<br>Загрузить обновление?",
                                       "Сервер обновлений передаёт данные слишком медленно. Загрузка прервана, "
                                       "повторите попытку позже."}));
        QCOMPARE(statusText(w), QStringLiteral("Сервер обновлений слишком медленный"));
        auto *bar = w.findChild<QProgressBar *>("progressBar");
        QCOMPARE(bar->value(), 0);
        QCOMPARE(bar->maximum(), 1000);
        QVERIFY(started.isEmpty());
        QCOMPARE(processEnds, 0);
        QCOMPARE(server->requests().size(), 3);   // the checks and the chunks
        QVERIFY(previous.open(QIODevice::ReadOnly));
        QCOMPARE(previous.readAll(), QByteArray("previous update"));
        QCOMPARE(QDir(path("updates")).entryList(QDir::Files | QDir::Hidden),
                 (QStringList{"startupd.cmd", "update.zip"}));
    }

    // A downloaded archive that could not be installed (its start script is
    // a folder) is told as a failed download before anything is asked or
    // replaced: the update downloaded and unpacked before stays whole.
    void uninstallableArchiveTold()
    {
        const QByteArray archive = ZipBuilder::build({{ZipBuilder::Entry::File, "new/configurator.exe", "MZ new"},
                                                      {ZipBuilder::Entry::File, "startupd.cmd/run.bat", "x"}});
        QVERIFY(QDir(dir->path()).mkpath("updates/new"));
        const QStringList before = {"new/configurator.exe", "startupd.cmd", "update.zip"};
        for (const QString &name : before) {
            QFile f(path("updates/" + name));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("previous " + name.toUtf8());
        }
        server->setConfigurator("9.0.0", archive, "conf_9.0.0.zip");
        MainWindow w;
        quietWindow(w);
        answers = {QMessageBox::Yes, QMessageBox::Ok, QMessageBox::Yes};   // download; the failure; install (never asked)
        check(w);
        QTRY_COMPARE_WITH_TIMEOUT(boxes.size(), 2, 20000);
        QTRY_VERIFY(checkButton(w)->isEnabled());
        QCOMPARE(texts(), (QStringList{"Доступно обновление конфигуратора v9.0.0<br>Загрузить обновление?",
                                       "Полученное обновление повреждено или не может быть сохранено."}));
        QCOMPARE(statusText(w), QStringLiteral("Ошибка загрузки обновления"));
        QVERIFY(started.isEmpty());
        QCOMPARE(processEnds, 0);
        for (const QString &name : before) {
            QFile f(path("updates/" + name));
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(f.readAll(), "previous " + name.toUtf8());
        }
        QCOMPARE(QDir(dir->path()).entryList({"updates*"}, QDir::AllEntries | QDir::Hidden), QStringList{"updates"});
        QTRY_COMPARE(state(w)->globalState(), int(STATE_DISCONNECTED));
    }

    // A firmware image the check cannot use is reported, and the newer
    // configurator is still offered.
    void refusedFirmwareThenOffer()
    {
        server->setFirmware("*", QByteArray(5000, 'z'));   // no firmware header
        server->setConfigurator("9.0.0", zipWithScript(), "conf_9.0.0.zip");
        MainWindow w;
        quietWindow(w);
        answers = {QMessageBox::Ok, QMessageBox::No};
        check(w);
        QTRY_COMPARE(boxes.size(), 2);
        QCOMPARE(texts(), (QStringList{"Полученное обновление повреждено или не может быть сохранено.",
                                       "Доступно обновление конфигуратора v9.0.0<br>Загрузить обновление?"}));
        QTRY_VERIFY(checkButton(w)->isEnabled());
        QCOMPARE(statusText(w), QStringLiteral("Ошибка загрузки обновления"));
    }

    // An offer is asked about; Yes downloads, the install is asked about and
    // only then the script is prepared and started.
    void configuratorUpdate()
    {
        const QByteArray archive = zipWithScript();
        server->setConfigurator("9.0.0", archive, "conf_9.0.0.zip");
        MainWindow w;
        quietWindow(w);

        answers = {QMessageBox::No};
        check(w);
        QTRY_VERIFY(checkButton(w)->isEnabled());
        QCOMPARE(boxes.value(0).text, QStringLiteral("Доступно обновление конфигуратора v9.0.0<br>Загрузить обновление?"));
        QCOMPARE(server->requests().size(), 2);   // firmware, configurator; no download

        // Downloaded, but not installed now: the window is usable again.
        boxes.clear();
        answers = {QMessageBox::Yes, QMessageBox::No};
        check(w);
        QTRY_VERIFY(boxes.size() >= 2);
        QTRY_VERIFY(checkButton(w)->isEnabled());
#ifdef Q_OS_WIN
        QCOMPARE(boxes.at(1).text, QStringLiteral("Обновление загружено. Установить его сейчас?\nКонфигуратор будет закрыт."));
#else
        // The Windows script is not run here: the question says the program stays open.
        QVERIFY2(boxes.at(1).text.startsWith(QStringLiteral("Обновление загружено. Распаковать его сейчас?"))
                     && boxes.at(1).text.endsWith(QStringLiteral("конфигуратор останется открытым."))
                     && !boxes.at(1).text.contains(QStringLiteral("будет закрыт")),
                 qPrintable(boxes.at(1).text));
#endif
        QVERIFY(started.isEmpty());
        QTRY_COMPARE(state(w)->globalState(), int(STATE_DISCONNECTED));
        QFile saved(path("updates/update.zip"));
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QCOMPARE(saved.readAll(), archive);

        boxes.clear();
        answers = {QMessageBox::Yes, QMessageBox::Yes};
        check(w);
        QTRY_COMPARE(processEnds, 1);
        QCOMPARE(started, QStringList{path("updates/startupd.cmd")});
        QFile script(started.at(0));
        QVERIFY(script.open(QIODevice::ReadOnly));
        QVERIFY(script.readAll().endsWith("\"\r\ncopy new\\*.* .\r\n"));
        QVERIFY(QFile::exists(path("updates/new/configurator.exe")));
    }

    // Changes not written to the tracker are offered for saving before the
    // program ends for an update; a save that does not happen keeps it running.
    void pendingChangesBeforeInstall()
    {
        server->setConfigurator("9.0.0", zipWithScript(), "conf_9.0.0.zip");
        MainWindow w;
        quietWindow(w);
        auto *docs = w.findChild<ConfigDocuments *>();
        QVERIFY(docs);
        docs->replaceElement(QStringLiteral("period"), {QStringLiteral("10"), QStringLiteral("60")});
        QVERIFY(docs->hasPendingChanges());

        // Yes to the offer, the download and the saving; the dialog is cancelled.
        answers = {QMessageBox::Yes, QMessageBox::Yes, QMessageBox::Yes};
        check(w);
        QTRY_VERIFY(checkButton(w)->isEnabled());
        QTRY_COMPARE(boxes.size(), 3);
        QCOMPARE(boxes.at(2).text, QStringLiteral("Имеются не записанные в терминал изменения.\nСохранить конфигурацию "
                                                  "в файл перед обновлением?"));
        QTRY_COMPARE(state(w)->globalState(), int(STATE_DISCONNECTED));
        QVERIFY(started.isEmpty());
        QCOMPARE(processEnds, 0);

        // Saved into a file: then the update starts.
        boxes.clear();
        saveAs = path("before-update.xml");
        answers = {QMessageBox::Yes, QMessageBox::Yes, QMessageBox::Yes};
        check(w);
        QTRY_COMPARE(processEnds, 1);
        QVERIFY(QFile::exists(saveAs));
        QCOMPARE(started.size(), 1);
    }
};

QTEST_MAIN(TstWindowUpdates)
#include "tst_windowupdates.moc"
