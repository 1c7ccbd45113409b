// The link through the remote-configuration server: the login object and its
// key, the session against the loopback server with a simulated tracker
// behind it, the server's notices, the time-outs, and the way back to a
// tracker on the local serial port.
#include "linkquestions.h"
#include "refusingport.h"
#include "remoteconfigserver.h"
#include "simulatedport.h"
#include "simulatedtracker.h"

#include "device/deviceinterface.h"
#include "device/serverprotocol.h"
#include "platform/appdir.h"
#include "platform/questions.h"
#include "platform/serialports.h"
#include "platform/settingsstore.h"
#include "platform/timerscale.h"

#include <QDomDocument>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
QStringList g_log;
void captureLog(QtMsgType, const QMessageLogContext &, const QString &msg) { g_log.append(msg); }

const QString kImei = QStringLiteral("356938035643809");
const QString kPassword = QStringLiteral("75319");

QList<int> states(const QSignalSpy &spy)
{
    QList<int> out;
    for (const QList<QVariant> &args : spy)
        out << args.at(0).toInt();
    return out;
}

// The supported commands of a short read: identification and a few groups.
const QList<int> kSupported{6, 205, 101, 102, 109};
} // namespace

class TstRemoteLink : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<SimulatedTracker> sim;
    std::unique_ptr<RemoteConfigServer> server;
    std::unique_ptr<DeviceInterface> link;
    QStringList questions;
    int questionAnswer = Platform::No;

    // A link whose settings point at the loopback server.
    void makeLink(const QList<int> &supported = kSupported)
    {
        SettingsStore::saveValue(QStringLiteral("UpdateServer"), QStringLiteral("IP"), QStringLiteral("127.0.0.1"));
        SettingsStore::saveValue(QStringLiteral("UpdateServer"), QStringLiteral("Port"), server->port());
        link = std::make_unique<DeviceInterface>();
        answerLinkQuestions(link.get());
        link->setConfiguratorVersion(QStringLiteral("1.3.5"));
        QObject::connect(link.get(), &DeviceInterface::getSupportedCommands, link.get(),
                         [supported] { return supported; });
    }

    // Connects and waits for the read that the server's "PING" starts.
    bool remoteRead(QSignalSpy &done)
    {
        link->connectToServer(kImei, kPassword);
        return done.wait(20000);
    }

    QDomDocument readDocument() const
    {
        QDomDocument doc;
        doc.setContent(link->configBuffer()->data());
        return doc;
    }

private slots:
    void init()
    {
        dir = std::make_unique<QTemporaryDir>();
        Platform::setApplicationDirOverride(dir->path());
        Platform::setTimerScale(1.0);
        Platform::clearSerialPortOverride();
        Platform::setSerialPortOverride({});
        SettingsStore::saveValue(QStringLiteral("Device"), QStringLiteral("DefaultPassword"), QStringLiteral("1234"));
        questions.clear();
        questionAnswer = Platform::No;
        Platform::setQuestionHandler([this](const Platform::Question &q) {
            questions << q.text;
            return questionAnswer;
        });
        sim = std::make_unique<SimulatedTracker>();
        QVERIFY(sim->loadProfile(QStringLiteral("fw500_2")));
        sim->setParameter(QStringLiteral("imei"), kImei);
        sim->setParameter(QStringLiteral("password"), kPassword);
        QVERIFY(sim->start());
        server = std::make_unique<RemoteConfigServer>(SettingsStore::defaultScramblingKey());
        server->addTracker(kImei, sim.get());
        QVERIFY2(server->listen(), qPrintable(server->lastError()));
        g_log.clear();
        qInstallMessageHandler(captureLog);
    }

    void cleanup()
    {
        qInstallMessageHandler(nullptr);
        link.reset();
        server.reset();
        sim.reset();
        Platform::setQuestionHandler({});
        Platform::clearSerialPortOverride();
        Platform::setTimerScale(1.0);
        Platform::setApplicationDirOverride(QString());
        dir.reset();
    }

    void scrambling_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("key");
        QTest::addColumn<QString>("scrambled");
        QTest::newRow("key repeats after 8") << "AAAAAAAAAA" << QByteArray("\x01\x02\x03\x04\x05\x06\x07\x08", 8)
                                            << "@CBEDGFI@C";
        // The key byte is widened with zeros: the high byte of a unit stays.
        QTest::newRow("beyond Latin-1") << QString(QChar(0x0416)) << QByteArray("\xff" "1234567", 8)
                                        << QString(QChar(0x04E9));
        QTest::newRow("empty") << "" << QByteArray("Orvo5XX!") << "";
    }
    void scrambling()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, key);
        QTEST(ServerProtocol::cryptString(text, key), "scrambled");
    }

    // The exact text of the login object, and its key from the settings.
    void loginObjectAndKey()
    {
        const QByteArray expected = "{\n"
                                    "    \"imei\": \"356938035643809\",\n"
                                    "    \"magickKey\": \"590a1f20ac091a6d730904b20654a48e\",\n"
                                    "    \"origin\": \"configurator\",\n"
                                    "    \"type\": \"config\",\n"
                                    "    \"ver\": \"1.3.5\"\n"
                                    "}\n";
        QCOMPARE(ServerProtocol::loginObject(kImei, QStringLiteral("1.3.5"), "Orvo5XX!"), expected);
        // What the IMEI holds cannot change the object's shape.
        const QJsonDocument odd = QJsonDocument::fromJson(
            ServerProtocol::loginObject(QStringLiteral("1\",\"type\":\"x"), QStringLiteral("1.3.5"), "Orvo5XX!"));
        QCOMPARE(odd.object().value(QStringLiteral("imei")).toString(), QStringLiteral("1\",\"type\":\"x"));
        QCOMPARE(odd.object().value(QStringLiteral("type")).toString(), QStringLiteral("config"));

        // The key is a setting; the built-in one is the server's default and is
        // written when absent.
        const QString file = dir->filePath(QStringLiteral("settings.conf"));
        DeviceInterface di;
        answerLinkQuestions(&di);
        QCOMPARE(di.calcMKey(kImei), QStringLiteral("590a1f20ac091a6d730904b20654a48e"));
        QCOMPARE(SettingsStore::defaultScramblingKey(), RemoteConfigServer::defaultScramblingKey());
        QCOMPARE(QSettings(file, QSettings::IniFormat).value("RemConf/ScramblingKey").toString(),
                 QStringLiteral("Orvo5XX!"));
        QSettings(file, QSettings::IniFormat).setValue("RemConf/ScramblingKey", "k3y-K3Y!");
        QCOMPARE(di.calcMKey(kImei), QStringLiteral("9045fc7dda2e1d77f031d7ba7bc1f6c2"));
        // A key the server could not share leaves the built-in one in force.
        QSettings(file, QSettings::IniFormat).setValue("RemConf/ScramblingKey", "short");
        QCOMPARE(di.calcMKey(kImei), QStringLiteral("590a1f20ac091a6d730904b20654a48e"));
        QCOMPARE(QSettings(file, QSettings::IniFormat).value("RemConf/ScramblingKey").toString(), QStringLiteral("short"));
    }

    void notices_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<int>("notice");
        using N = ServerProtocol::Notice;
        QTest::newRow("PING") << "PING" << int(N::Ping);
        QTest::newRow("not registered") << "notRegistred" << int(N::NotRegistered);
        QTest::newRow("busy") << "registredBusy" << int(N::Busy);
        QTest::newRow("not answering") << "terminalNotAnswer" << int(N::TerminalNotAnswer);
        QTest::newRow("as received") << "PING\r\n" << int(N::Ping);
        QTest::newRow("before relayed bytes") << "PING\r\nID=0001 Soft=1.2.10\r\n" << int(N::Ping);
        QTest::newRow("after relayed bytes") << "SERVER=1.2.3.4:5\r\nterminalNotAnswer\r\n"
                                             << int(N::TerminalNotAnswer);
        QTest::newRow("first in order") << "registredBusy\r\nnotRegistred\r\n" << int(N::NotRegistered);
        QTest::newRow("a value holding PING") << "Device Name \"SHIPPING\"\r\n" << int(N::None);
        QTest::newRow("a value that is PING") << "Device Name \"PING\"\r\n" << int(N::None);
        QTest::newRow("lines run together") << "PINGID=0001 Soft=1.2.10\r\n" << int(N::None);
        QTest::newRow("PING inside a word") << "PINGS" << int(N::None);
        QTest::newRow("two notices") << "PINGnotRegistred" << int(N::None);
        QTest::newRow("other case") << "ping" << int(N::None);
        QTest::newRow("empty") << "" << int(N::None);
    }
    void notices()
    {
        QFETCH(QString, answer);
        QTEST(int(ServerProtocol::noticeOf(answer)), "notice");
    }

    // Connect, "PING", the read with the "REMOTE" login, a change written,
    // all through the server; the password is in no log line.
    void readAndWriteThroughTheServer()
    {
        makeLink();
        const QString binLog = dir->filePath(QStringLiteral("exchange.log"));
        link->startWriteBinLogFile(binLog);
        QSignalSpy stateSpy(link.get(), &DeviceInterface::changeDeviceStatus);
        QSignalSpy loggedIn(server.get(), &RemoteConfigServer::loggedIn);
        QSignalSpy done(link.get(), &DeviceInterface::parceAnswerComplite);

        link->connectToServer(kImei, kPassword);
        // The connection is made on the event loop: nothing has reached the
        // server yet, and the link already belongs to it.
        QCOMPARE(loggedIn.size(), 0);
        QVERIFY(link->isRemote());
        QCOMPARE(states(stateSpy), QList<int>{STATE_DISCONNECTED});

        QVERIFY(done.wait(20000));
        QCOMPARE(loggedIn.size(), 1);
        QCOMPARE(loggedIn.at(0).at(0).toString(), kImei);
        QCOMPARE(states(stateSpy), (QList<int>{STATE_DISCONNECTED, STATE_CONNECTED, STATE_READ_CONFIG}));
        const QStringList relayed = server->relayedCommands();
        QVERIFY(relayed.size() > 3);
        QCOMPARE(relayed.at(0), QStringLiteral("WHO"));
        QCOMPARE(relayed.at(1), QStringLiteral("REMOTE ") + kPassword);
        QVERIFY(relayed.filter(QRegularExpression(QStringLiteral("^USB"))).isEmpty());
        QCOMPARE(link->devicePassword(), kPassword);
        QCOMPARE(link->answerTimerInterval(), 150000);
        const QDomElement root = readDocument().documentElement();
        QCOMPARE(root.firstChildElement(QStringLiteral("imei")).attribute(QStringLiteral("param")), kImei);
        QVERIFY(!root.firstChildElement(QStringLiteral("device_name")).isNull());

        // A change goes through the server; the restart closes the session
        // without the closing text, and the link is local again.
        QDomDocument changes;
        QDomElement top = changes.createElement(QStringLiteral("configuration"));
        changes.appendChild(top);
        QDomElement name = changes.createElement(QStringLiteral("device_name"));
        name.setAttribute(QStringLiteral("name"), QStringLiteral("Remote 7"));
        top.appendChild(name);
        QBuffer buffer;
        buffer.setData(changes.toByteArray());
        QSignalSpy closed(server.get(), &RemoteConfigServer::sessionClosed);
        link->writeConfiguration(&buffer);
        QTRY_COMPARE_WITH_TIMEOUT(sim->parameter(QStringLiteral("device_name")), QStringLiteral("Remote 7"), 20000);
        QTRY_COMPARE_WITH_TIMEOUT(closed.size(), 1, 20000);
        QCOMPARE(closed.at(0), (QVariantList{kImei, false}));
        QCOMPARE(server->relayedCommands().last(), QStringLiteral("RELOAD"));
        QTRY_VERIFY_WITH_TIMEOUT(!link->isRemote(), 10000);
        QVERIFY(states(stateSpy).contains(STATE_RELOAD));
        QCOMPARE(stateSpy.last().at(0).toInt(), int(STATE_DISCONNECTED));
        QVERIFY(questions.isEmpty());

        // Neither the log nor the exchange log holds the password; the exchange
        // log ends each command with CR LF although the wire carried none.
        link->stopWriteBinLogFile();
        QVERIFY(!g_log.join('\n').contains(kPassword));
        QFile exchange(binLog);
        QVERIFY(exchange.open(QIODevice::ReadOnly));
        const QByteArray logged = exchange.readAll();
        QVERIFY(logged.startsWith("PING\r\nWHO\r\n"));
        QVERIFY(logged.contains("REMOTE ****\r\n"));
        QVERIFY(!logged.contains(kPassword.toUtf8()));
    }

    // "PING" as a whole answer starts a read, also once one has ended; a
    // tracker value that holds the word does not.
    void pingStartsAReadOnlyAsItself()
    {
        sim->setParameter(QStringLiteral("device_name"), QStringLiteral("SHIPPING"));
        makeLink();
        QSignalSpy done(link.get(), &DeviceInterface::parceAnswerComplite);
        QVERIFY(remoteRead(done));
        QCOMPARE(server->relayedCommands().count(QStringLiteral("WHO")), 1);
        const QDomElement name = readDocument().documentElement().firstChildElement(QStringLiteral("device_name"));
        QCOMPARE(name.attribute(QStringLiteral("name")), QStringLiteral("SHIPPING"));
        QCOMPARE(link->awaitedCommand(), CommandNumber(0));

        QSignalSpy stateSpy(link.get(), &DeviceInterface::changeDeviceStatus);
        server->sendNotice(QStringLiteral("PING"));
        QVERIFY(done.wait(20000));
        QCOMPARE(server->relayedCommands().count(QStringLiteral("WHO")), 2);
        QCOMPARE(states(stateSpy), (QList<int>{STATE_CONNECTED, STATE_READ_CONFIG}));
        QVERIFY(link->isRemote());
    }

    // Each notice ends the session with its state code and "socClose".
    void noticeEndsTheSession_data()
    {
        QTest::addColumn<QString>("imei");
        QTest::addColumn<int>("trackerState");
        QTest::addColumn<int>("code");
        QTest::newRow("notRegistred") << "111111111111111" << int(RemoteConfigServer::TrackerState::Online)
                                      << int(STATE_REMOTE_NOT_REGISTERED);
        QTest::newRow("registredBusy") << kImei << int(RemoteConfigServer::TrackerState::Busy)
                                       << int(STATE_REMOTE_BUSY);
        QTest::newRow("terminalNotAnswer") << kImei << int(RemoteConfigServer::TrackerState::NotAnswering)
                                           << int(STATE_NOT_RESPOND);
    }
    void noticeEndsTheSession()
    {
        QFETCH(QString, imei);
        QFETCH(int, trackerState);
        QFETCH(int, code);
        server->setTrackerState(kImei, RemoteConfigServer::TrackerState(trackerState));
        makeLink();
        QSignalSpy stateSpy(link.get(), &DeviceInterface::changeDeviceStatus);
        QSignalSpy closed(server.get(), &RemoteConfigServer::sessionClosed);
        link->connectToServer(imei, kPassword);
        QTRY_VERIFY_WITH_TIMEOUT(states(stateSpy).contains(code), 20000);
        QTRY_COMPARE_WITH_TIMEOUT(closed.size(), 1, 20000);
        QCOMPARE(closed.at(0).at(1).toBool(), true);   // by "socClose"
        QTRY_VERIFY_WITH_TIMEOUT(!link->isRemote(), 10000);
        QCOMPARE(states(stateSpy), (QList<int>{STATE_DISCONNECTED, code, STATE_DISCONNECTED}));
        QVERIFY(sim->receivedCommands().isEmpty());
        QVERIFY(server->relayedCommands().isEmpty());
    }

    // A write the server breaks off, with a notice or by closing, ends with
    // the link: every group not confirmed is reported pending, as cut off with
    // the line, and nothing of the write reaches the tracker afterwards.
    void serverBreaksOffTheWrite_data()
    {
        QTest::addColumn<QString>("notice");
        QTest::newRow("busy") << "registredBusy";
        QTest::newRow("not answering") << "terminalNotAnswer";
        QTest::newRow("PING: a new read") << "PING";
        QTest::newRow("server closes") << QString();
    }
    void serverBreaksOffTheWrite()
    {
        QFETCH(QString, notice);
        makeLink();
        QSignalSpy done(link.get(), &DeviceInterface::parceAnswerComplite);
        QVERIFY(remoteRead(done));
        QSignalSpy failed(link.get(), &DeviceInterface::writeElementsFailed);
        // The tracker takes the first group but its answer does not come.
        sim->addAnswer(QStringLiteral("^PERIOD .+"), QString());
        QBuffer changes;
        changes.setData("<?xml version=\"1.0\" encoding=\"UTF-8\"?><configuration>"
                        "<period min=\"45\" max=\"120\"/><device_name name=\"Remote 9\"/></configuration>");
        link->writeConfiguration(&changes);
        QTRY_VERIFY_WITH_TIMEOUT(sim->receivedCommands().contains(QStringLiteral("PERIOD 45,120")), 20000);
        QVERIFY(link->isWriteMode());

        QSignalSpy stateSpy(link.get(), &DeviceInterface::changeDeviceStatus);
        if (notice.isEmpty())
            server.reset();
        else
            server->sendNotice(notice);
        QTRY_COMPARE_WITH_TIMEOUT(failed.size(), 1, 20000);
        // Only the server closing unasked is an exchange failure of its own.
        if (notice.isEmpty())
            QTRY_COMPARE_WITH_TIMEOUT(states(stateSpy).mid(states(stateSpy).size() - 2),
                                      (QList<int>{STATE_REMOTE_EXCHANGE_ERROR, STATE_DISCONNECTED}), 10000);
        QCOMPARE(failed.at(0).at(0).toStringList(), QStringList({"period", "device_name"}));
        QCOMPARE(failed.at(0).at(1).toBool(), true);
        QVERIFY(!link->isWriteMode());
        if (notice == QLatin1String("PING"))
            QTRY_COMPARE_WITH_TIMEOUT(done.size(), 2, 20000);
        else
            QTRY_VERIFY_WITH_TIMEOUT(!link->isRemote(), 10000);
        QVERIFY(sim->receivedCommands().filter(QStringLiteral("Remote 9")).isEmpty());
        QCOMPARE(sim->receivedCommands().filter(QRegularExpression(QStringLiteral("^PERIOD \\d"))).size(), 1);
        QCOMPARE(failed.size(), 1);
    }

    // The tracker behind the server reconnects while a request is on its
    // way, and the server announces the new session before its answer: the
    // request ends there and is told, and the new session's identification
    // goes only once the old command is done with, so the tracker, which
    // takes what waits as one command, never gets two joined.
    void newSessionDuringARequest_data()
    {
        QTest::addColumn<QString>("held");   // the command on its way
        QTest::addColumn<QString>("run");
        QTest::addColumn<bool>("slow");   // each answer 300-700 ms late
        QTest::newRow("write") << "OWIBUTTON 1" << "write" << false;
        QTest::newRow("write, slow tracker") << "OWIBUTTON 1" << "write" << true;
        QTest::newRow("read") << "PERIOD" << "read" << false;
        QTest::newRow("poll") << "STATUS" << "poll" << false;
        QTest::newRow("poll, slow tracker") << "STATUS" << "poll" << true;
    }
    void newSessionDuringARequest()
    {
        QFETCH(QString, held);
        QFETCH(QString, run);
        QFETCH(bool, slow);
        sim->setParameter(QStringLiteral("owbtn_upload"), QStringLiteral("0"));
        makeLink(kSupported + QList<int>{113, 215, 216});
        QSignalSpy done(link.get(), &DeviceInterface::parceAnswerComplite);
        QVERIFY(remoteRead(done));
        QTRY_VERIFY_WITH_TIMEOUT(!link->answerTimerActive(), 10000);
        QSignalSpy readEnded(link.get(), &DeviceInterface::configReadEnded);
        QSignalSpy writeEnded(link.get(), &DeviceInterface::configWriteEnded);
        QSignalSpy ended(link.get(), &DeviceInterface::linkEnded);
        QSignalSpy noted(link.get(), &DeviceInterface::sessionLost);
        QSignalSpy ids(link.get(), &DeviceInterface::setCurrentFwVer);
        if (slow)
            sim->setLatencyRange(300, 700);
        const int before = server->relayedCommands().size();
        server->reconnectDuring(QRegularExpression::escape(held), 300, 100);
        QBuffer changes;
        changes.setData("<?xml version=\"1.0\" encoding=\"UTF-8\"?><configuration>"
                        "<device_name name=\"Remote 5\"/><owbtn_upload param=\"1\"/>"
                        "<period min=\"45\" max=\"120\"/></configuration>");
        if (run == QLatin1String("write"))
            link->writeConfiguration(&changes);
        else if (run == QLatin1String("read"))
            link->readConfiguration();
        else
            link->getStatus();

        QTRY_VERIFY2_WITH_TIMEOUT(done.size() == 2 && !link->answerTimerActive(),
                                  qPrintable(server->relayedCommands().mid(before).join('|') + " / "
                                             + sim->receivedCommands().mid(before).join('|')),
                                  20000);
        // The tracker got each command as it was sent: none joined to another.
        QCOMPARE(sim->receivedCommands(), server->relayedCommands());
        const QStringList relayed = server->relayedCommands();
        const int heldAt = relayed.indexOf(held, before);
        QVERIFY2(heldAt >= before, qPrintable(relayed.mid(before).join('|')));
        QCOMPARE(relayed.at(heldAt + 1), QStringLiteral("WHO"));
        QCOMPARE(relayed.count(QStringLiteral("WHO")), run == QLatin1String("read") ? 3 : 2);
        // The new session's identification is WHO's own answer.
        QCOMPARE(ids.size(), run == QLatin1String("read") ? 2 : 1);
        QVERIFY(ids.at(0).at(0).toString().startsWith(QStringLiteral("1.")));
        QCOMPARE(noted.size(), 1);
        QVERIFY(noted.at(0).at(0).toString().contains(QStringLiteral("новом сеансе")));
        QCOMPARE(link->lastLinkEnd(), DeviceInterface::LinkEnd::NewSession);

        if (run == QLatin1String("write")) {
            // Only what the tracker confirmed counts as written; the element
            // on its way and those after it stay pending.
            QCOMPARE(writeEnded.size(), 1);
            QCOMPARE(writeEnded.at(0).at(0).toBool(), false);
            QCOMPARE(writeEnded.at(0).at(1).toStringList(), QStringList({"owbtn_upload", "period"}));
            QCOMPARE(writeEnded.at(0).at(3).toBool(), true);
            QCOMPARE(writeEnded.at(0).at(4).toStringList(), QStringList{"device_name"});
            // The tracker did take it late, and the new read says so.
            QCOMPARE(sim->parameter(QStringLiteral("owbtn_upload")), QStringLiteral("1"));
            const QDomElement btn = readDocument().documentElement().firstChildElement(QStringLiteral("owbtn_upload"));
            QCOMPARE(btn.attribute(QStringLiteral("param")), QStringLiteral("1"));
        } else if (run == QLatin1String("read")) {
            QCOMPARE(readEnded.size(), 2);
            QCOMPARE(readEnded.at(0).at(0).toBool(), false);
            QCOMPARE(readEnded.at(1).at(0).toBool(), true);
        }
        QCOMPARE(ended.size(), run == QLatin1String("read") ? 2 : 1);   // a read starts with an end of its own
        QCOMPARE(readDocument().documentElement().firstChildElement(QStringLiteral("imei")).attribute("param"), kImei);
        QVERIFY(link->isRemote());
        QVERIFY(questions.isEmpty());
    }

    // The remote button leaves with "socClose" and no new search; a local
    // tracker found while connected is taken once the person agrees, after
    // the server link has closed.
    void leaveTheServerAndBackToLocal()
    {
        makeLink();
        QSignalSpy done(link.get(), &DeviceInterface::parceAnswerComplite);
        QSignalSpy closed(server.get(), &RemoteConfigServer::sessionClosed);
        QVERIFY(remoteRead(done));
        QSignalSpy stateSpy(link.get(), &DeviceInterface::changeDeviceStatus);
        link->disconnectFromServer();
        QTRY_COMPARE_WITH_TIMEOUT(closed.size(), 1, 10000);
        QCOMPARE(closed.at(0), (QVariantList{kImei, true}));
        QTRY_VERIFY_WITH_TIMEOUT(!link->isRemote(), 10000);
        QCOMPARE(states(stateSpy), QList<int>{STATE_DISCONNECTED});
        QVERIFY(g_log.contains(QStringLiteral("Remote server disconnected! /C:16")));
        // Not in server mode any longer: only the line.
        g_log.clear();
        link->disconnectFromServer();
        QCOMPARE(g_log, QStringList{QStringLiteral("Disconnecting from remote config server!")});

        // Connected again; a tracker turns up on the serial port.
        QVERIFY(remoteRead(done));
        SimulatedTracker local;
        local.setParameter(QStringLiteral("password"), kPassword);   // the link logs in with the last one given
        QVERIFY(local.start());
        Platform::setSerialPortOverride({trackerPortEntry(local)});
        stateSpy.clear();
        questionAnswer = Platform::No;
        link->enumerateDevices();
        QTRY_COMPARE(questions.size(), 1);
        QVERIFY(questions.at(0).contains(QStringLiteral("переключиться в режим локального конфигурирования?")));
        QVERIFY(link->isRemote());
        QVERIFY(stateSpy.isEmpty());

        questionAnswer = Platform::Yes;
        link->enumerateDevices();
        QVERIFY(done.wait(20000));
        QCOMPARE(closed.size(), 2);
        QCOMPARE(closed.at(1).at(1).toBool(), true);
        QVERIFY(!link->isRemote());
        QCOMPARE(states(stateSpy), (QList<int>{STATE_DISCONNECTED, STATE_CONNECTED, STATE_READ_CONFIG}));
        QVERIFY(local.receivedCommands().contains(QStringLiteral("USB ") + kPassword));
        QCOMPARE(link->port()->name(), local.portName());
    }

    // A request of the local tracker still in flight when the person connects
    // to the server is dropped with the port; its time-out cannot end the session.
    void localRequestInFlightIsDropped()
    {
        sim->setParameter(QStringLiteral("password"), QStringLiteral("1234"));
        Platform::setSerialPortOverride({trackerPortEntry(*sim)});
        makeLink();
        QSignalSpy done(link.get(), &DeviceInterface::parceAnswerComplite);
        link->enumerateDevices();
        QVERIFY(done.wait(20000));
        Platform::setSerialPortOverride({});
        link->getStatus();
        QVERIFY(link->answerTimerActive());

        sim->setParameter(QStringLiteral("password"), kPassword);
        QSignalSpy stateSpy(link.get(), &DeviceInterface::changeDeviceStatus);
        link->connectToServer(kImei, kPassword);
        QVERIFY(!link->answerTimerActive());
        QCOMPARE(link->awaitedCommand(), CommandNumber(0));
        QVERIFY(!link->port()->isOpen());
        QVERIFY(done.wait(20000));
        QCOMPARE(states(stateSpy), (QList<int>{STATE_DISCONNECTED, STATE_CONNECTED, STATE_READ_CONFIG}));
        QVERIFY(link->isRemote());
    }

    // No server: 31 at once, the link stays local and finds a local tracker.
    void serverNotReached()
    {
        RefusingPort noServer;
        const quint16 freePort = noServer.port();
        QVERIFY(freePort != 0);
        makeLink();
        SettingsStore::saveValue(QStringLiteral("UpdateServer"), QStringLiteral("Port"), freePort);
        QSignalSpy stateSpy(link.get(), &DeviceInterface::changeDeviceStatus);
        link->connectToServer(kImei, kPassword);
        QTRY_VERIFY_WITH_TIMEOUT(states(stateSpy).contains(STATE_REMOTE_SERVER_UNAVAILABLE), 10000);
        QCOMPARE(states(stateSpy), (QList<int>{STATE_DISCONNECTED, STATE_REMOTE_SERVER_UNAVAILABLE}));
        QVERIFY(!link->isRemote());
        QVERIFY(!link->port()->isOpen());
        // The password given for the server was never used.
        QCOMPARE(link->devicePassword(), QStringLiteral("1234"));

        // A port that does not fit is not tried.
        stateSpy.clear();
        SettingsStore::saveValue(QStringLiteral("UpdateServer"), QStringLiteral("Port"), 65536 + server->port());
        QSignalSpy loggedIn(server.get(), &RemoteConfigServer::loggedIn);
        link->connectToServer(kImei, kPassword);
        QCOMPARE(states(stateSpy), (QList<int>{STATE_DISCONNECTED, STATE_REMOTE_SERVER_UNAVAILABLE}));
        QVERIFY(!link->isRemote());

        sim->setParameter(QStringLiteral("password"), QStringLiteral("1234"));
        Platform::setSerialPortOverride({trackerPortEntry(*sim)});
        QSignalSpy done(link.get(), &DeviceInterface::parceAnswerComplite);
        link->enumerateDevices();
        QVERIFY(done.wait(20000));
        QCOMPARE(loggedIn.size(), 0);
    }

    // A server that never completes the connection: the wait runs on the
    // event loop and ends in 31 after the connection time-out.
    void connectionWaitDoesNotBlock()
    {
        // A listening socket whose accept queue is full: the kernel drops
        // further connection attempts and the client keeps waiting.
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        QVERIFY(fd >= 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        QVERIFY(::bind(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) == 0);
        socklen_t len = sizeof addr;
        QVERIFY(::getsockname(fd, reinterpret_cast<sockaddr *>(&addr), &len) == 0);
        QVERIFY(::listen(fd, 0) == 0);
        const quint16 port = ntohs(addr.sin_port);
        QTcpSocket fillers[2];
        for (QTcpSocket &f : fillers)
            f.connectToHost(QHostAddress::LocalHost, port);
        QVERIFY(fillers[0].waitForConnected(5000));

        makeLink();
        SettingsStore::saveValue(QStringLiteral("UpdateServer"), QStringLiteral("Port"), port);
        Platform::setTimerScale(0.1);   // 10 s -> 1 s
        QSignalSpy stateSpy(link.get(), &DeviceInterface::changeDeviceStatus);
        int ticks = 0;
        QTimer ticker;
        connect(&ticker, &QTimer::timeout, this, [&ticks] { ++ticks; });
        ticker.start(10);
        link->connectToServer(kImei, kPassword);
        QTRY_VERIFY_WITH_TIMEOUT(states(stateSpy).contains(STATE_REMOTE_SERVER_UNAVAILABLE)
                                     || link->serverLink()->isOpen(), 20000);
        ::close(fd);
        if (link->serverLink()->isOpen())
            QSKIP("this kernel completed the connection despite the full queue");
        QCOMPARE(states(stateSpy), (QList<int>{STATE_DISCONNECTED, STATE_REMOTE_SERVER_UNAVAILABLE}));
        // The window's loop went on while the link waited.
        QVERIFY2(ticks >= 5, qPrintable(QString::number(ticks)));
        QVERIFY(!link->isRemote());
    }

    // On the server link an unanswered request is not sent again: the link
    // leaves the server and reports 31.
    void unansweredRequestEndsTheSession()
    {
        makeLink();
        QSignalSpy done(link.get(), &DeviceInterface::parceAnswerComplite);
        QVERIFY(remoteRead(done));
        Platform::setTimerScale(0.002);   // 150 s -> 300 ms
        sim->addAnswer(QStringLiteral("STATUS"), QString());
        QSignalSpy stateSpy(link.get(), &DeviceInterface::changeDeviceStatus);
        QSignalSpy closed(server.get(), &RemoteConfigServer::sessionClosed);
        link->getStatus();
        QTRY_COMPARE_WITH_TIMEOUT(closed.size(), 1, 20000);
        QCOMPARE(closed.at(0).at(1).toBool(), true);
        QTRY_VERIFY_WITH_TIMEOUT(!link->isRemote(), 10000);
        QCOMPARE(states(stateSpy),
                 (QList<int>{STATE_STATUS_REQUEST, STATE_REMOTE_SERVER_UNAVAILABLE, STATE_DISCONNECTED}));
        QCOMPARE(server->relayedCommands().count(QStringLiteral("STATUS")), 1);
        QVERIFY(g_log.contains(QStringLiteral("Remote device not respond.")));
        QVERIFY(!link->answerTimerActive());
        QVERIFY(questions.isEmpty());
    }

    // The debug command is a line on the server link too; the console's
    // command goes without a line end, as the server expects.
    void debugCommandEndsItsLine()
    {
        makeLink();
        QSignalSpy done(link.get(), &DeviceInterface::parceAnswerComplite);
        QVERIFY(remoteRead(done));
        link->activateDebugMode(QStringLiteral("SYSLOG LEVEL=GSM,3"));
        QTRY_VERIFY_WITH_TIMEOUT(server->relayedBytes().contains("SYSLOG LEVEL=GSM,3"), 10000);
        QTRY_VERIFY2_WITH_TIMEOUT(server->relayedBytes().contains("SYSLOG LEVEL=GSM,3\r\n"),
                                  server->relayedBytes().right(60).constData(), 10000);
        link->sendTerminalCmd(QStringLiteral("STATUS"));
        QTRY_VERIFY_WITH_TIMEOUT(server->relayedBytes().endsWith("STATUS"), 10000);
    }

    // The erase answer closes only the serial port: the server session stays,
    // and the tracker is read through it again once the server says so.
    void eraseKeepsTheServerSession()
    {
        makeLink();
        QSignalSpy done(link.get(), &DeviceInterface::parceAnswerComplite);
        QVERIFY(remoteRead(done));
        QSignalSpy stateSpy(link.get(), &DeviceInterface::changeDeviceStatus);
        QSignalSpy closed(server.get(), &RemoteConfigServer::sessionClosed);
        link->eraseMemory(QStringLiteral("ALL"));
        QTRY_VERIFY_WITH_TIMEOUT(states(stateSpy).contains(STATE_RELOAD), 20000);
        QVERIFY(sim->receivedCommands().contains(QStringLiteral("ERASE ALL")));
        QVERIFY(link->isRemote());
        QVERIFY(link->serverLink()->isOpen());
        QCOMPARE(closed.size(), 0);
        QCOMPARE(server->sessionCount(), 1);
        server->sendNotice(QStringLiteral("PING"));
        QVERIFY(done.wait(20000));
        QCOMPARE(closed.size(), 0);
    }

    // Leaving the program says nothing to the server and starts no search.
    void deletingTheLinkSaysNothing()
    {
        makeLink();
        QSignalSpy done(link.get(), &DeviceInterface::parceAnswerComplite);
        QVERIFY(remoteRead(done));
        QSignalSpy closed(server.get(), &RemoteConfigServer::sessionClosed);
        link.reset();
        QVERIFY(closed.wait(10000));
        QCOMPARE(closed.at(0), (QVariantList{kImei, false}));
        QVERIFY(questions.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TstRemoteLink)
#include "tst_remotelink.moc"
