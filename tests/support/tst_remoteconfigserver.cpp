// The loopback remote-configuration server, driven by a plain TCP client the
// way the configurator's link drives it.
#include "remoteconfigserver.h"
#include "simulatedtracker.h"

#include <QCryptographicHash>
#include <QJsonDocument>
#include <QSettings>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {
// Eight bytes, matching the cycle in which scramble() uses its key: the unit at index 8 meets the
// first key byte again.
const QByteArray key = QByteArrayLiteral("k3y-K3Y!");
const QString imei = QStringLiteral("356938035643809");

// Reads until the bytes received end with `end`, waiting on the socket's signals.
QByteArray readUntil(QTcpSocket &socket, const QByteArray &end)
{
    // Takes what the socket already holds before waiting, because readyRead is not emitted again
    // for those bytes. The ten seconds apply to each wait. On a timeout the partial bytes are
    // returned, so the caller's comparison shows how far the server got.
    QByteArray got = socket.readAll();
    QSignalSpy ready(&socket, &QTcpSocket::readyRead);
    while (!got.endsWith(end)) {
        // The wait runs an event loop, which lets the server created in this same thread handle
        // its sockets while the client waits.
        if (!ready.wait(10000))
            break;
        got += socket.readAll();
    }
    return got;
}
} // namespace

// QtTest calls init() and cleanup() around each test and each data row, so no session, notice
// setting or command log carries over to the next.
class TstRemoteConfigServer : public QObject
{
    Q_OBJECT
    std::unique_ptr<SimulatedTracker> tracker;
    // Declared after the tracker, so it is destroyed first: it was given a plain pointer to the
    // tracker.
    std::unique_ptr<RemoteConfigServer> server;

    // Connects and queues the login bytes; they may leave only once the caller runs the event
    // loop. Null loginBytes, the default, means a correct login for `who`. The result is null when
    // the connection fails, which callers must check before using the socket.
    std::unique_ptr<QTcpSocket> login(const QString &who, const QByteArray &loginBytes = QByteArray())
    {
        auto socket = std::make_unique<QTcpSocket>();
        socket->connectToHost(QHostAddress::LocalHost, server->port());
        if (!socket->waitForConnected(10000))
            return nullptr;
        socket->write(loginBytes.isNull() ? RemoteConfigServer::loginObject(who, "1.3.5", key) : loginBytes);
        return socket;
    }

private slots:
    void init()
    {
        tracker = std::make_unique<SimulatedTracker>();
        QVERIFY(tracker->loadProfile(QStringLiteral("fw500_2")));
        QVERIFY(tracker->start());
        server = std::make_unique<RemoteConfigServer>(key);
        server->addTracker(imei, tracker.get());
        QVERIFY2(server->listen(), qPrintable(server->lastError()));
        QVERIFY(server->port() != 0);
    }
    void cleanup()
    {
        // The server goes first, while the tracker it points to still exists.
        server.reset();
        tracker.reset();
    }

    // Checks the steps of the login one by one with fixed values, then the whole text byte for
    // byte.
    void loginTextAndKey()
    {
        // Each UTF-16 unit XOR the key's byte at its position modulo 8.
        QCOMPARE(RemoteConfigServer::scramble(QStringLiteral("AAAAAAAAAA"), QByteArray("\x01\x02\x03\x04\x05\x06\x07\x08", 8)),
                 QStringLiteral("@CBEDGFI@C"));
        // 0x0416 XOR 0x00FF is 0x04E9. The key byte has to count as unsigned: sign-extended to
        // 0xFFFF it would change the upper half of the unit too.
        QCOMPARE(RemoteConfigServer::scramble(QString(QChar(0x0416)), QByteArray("\xff", 1) + "1234567"),
                 QString(QChar(0x04E9)));
        // The key is the MD5 of the scrambled, reversed IMEI.
        const QString reversedScrambled = RemoteConfigServer::scramble(QStringLiteral("908346530839653"), key);
        // The digits are reversed before they are scrambled. The order matters, since each
        // character is combined with the key byte at its own position.
        const QString expectedKey = QString::fromLatin1(
            QCryptographicHash::hash(reversedScrambled.toUtf8(), QCryptographicHash::Md5).toHex());
        QCOMPARE(RemoteConfigServer::loginKey(imei, key), expectedKey);
        QCOMPARE(expectedKey.size(), 32);
        // Layout counts as much as content: names in alphabetical order, four blanks of indent and
        // a final line feed, as indented QJsonDocument output has them.
        QCOMPARE(RemoteConfigServer::loginObject(imei, "1.3.5", key),
                 QByteArray("{\n"
                            "    \"imei\": \"356938035643809\",\n"
                            "    \"magickKey\": \"") + expectedKey.toLatin1() + "\",\n"
                            "    \"origin\": \"configurator\",\n"
                            "    \"type\": \"config\",\n"
                            "    \"ver\": \"1.3.5\"\n"
                            "}\n");
    }

    // PING, then commands without a line end reach the tracker and its answers come back.
    void relaysASessionUntilSocClose()
    {
        QSignalSpy closed(server.get(), &RemoteConfigServer::sessionClosed);
        auto socket = login(imei);
        QVERIFY(socket);
        QCOMPARE(readUntil(*socket, "\r\n"), QByteArray("PING\r\n"));
        QCOMPARE(server->sessionCount(), 1);

        socket->write("WHO");
        // Commands carry no line end and TCP keeps no borders between writes, so each answer is
        // awaited before the next command is written.
        const QByteArray who = readUntil(*socket, "\r\n");
        QVERIFY2(who.contains(tracker->parameter("imei").toUtf8()), who.constData());
        socket->write("REMOTE 1234");
        QCOMPARE(readUntil(*socket, "\r\n"), QByteArray("PASS OK\r\n"));
        QCOMPARE(server->relayedCommands(), QStringList({"WHO", "REMOTE 1234"}));
        QCOMPARE(tracker->receivedCommands(), QStringList({"WHO", "REMOTE 1234"}));

        // A notice can come at any time, also in the middle of a session.
        server->sendNotice(QStringLiteral("PING"));
        QCOMPARE(readUntil(*socket, "\r\n"), QByteArray("PING\r\n"));

        // Watched before socClose is written, so that the disconnection cannot pass unseen.
        QSignalSpy gone(socket.get(), &QTcpSocket::disconnected);
        socket->write("socClose");
        QVERIFY(gone.wait(10000));
        // The client's disconnection and the server's sessionClosed are separate events, so the
        // signal gets time to follow.
        QTRY_COMPARE(closed.size(), 1);
        QCOMPARE(closed.at(0), QVariantList({imei, true}));
        QCOMPARE(server->sessionCount(), 0);
        // Still the two commands from before: socClose ends the session and is not relayed.
        QCOMPARE(tracker->receivedCommands().size(), 2);
    }

    // A new session announced again in the middle of one: the notice goes
    // right after the Nth command, ahead of that command's answer.
    void announcesANewSessionMidSession()
    {
        auto socket = login(imei);
        QVERIFY(socket);
        QCOMPARE(readUntil(*socket, "\r\n"), QByteArray("PING\r\n"));
        const QByteArray sn = "SN " + tracker->serialNumber().toUtf8() + "\r\n";
        // With true the notice repeats after every second command. The four commands below are SN,
        // REMOTE, SN, SN, so PING comes with the second and the fourth.
        server->announceSessionAfter(2, true);
        socket->write("SN");
        QCOMPARE(readUntil(*socket, "\r\n"), sn);
        socket->write("REMOTE 1234");
        // Reading up to a bare CR LF could stop after PING and leave the answer for the next read.
        QCOMPARE(readUntil(*socket, "PASS OK\r\n"), QByteArray("PING\r\nPASS OK\r\n"));
        socket->write("SN");
        QCOMPARE(readUntil(*socket, "\r\n"), sn);
        socket->write("SN");
        QCOMPARE(readUntil(*socket, sn), "PING\r\n" + sn);

        // The count starts anew with this call, so the very next command draws the notice and the
        // one after it does not.
        server->announceSessionAfter(1);   // once
        socket->write("SN");
        QCOMPARE(readUntil(*socket, sn), "PING\r\n" + sn);
        socket->write("SN");
        QCOMPARE(readUntil(*socket, "\r\n"), sn);

        // The command is lost with the old session: the notice, no answer.
        server->announceSessionAfter(1, false, true);
        tracker->clearReceived();
        // An answer to IMEI, if one came after all, would turn up in the next read and spoil its
        // comparison with the serial number line.
        socket->write("IMEI");
        QCOMPARE(readUntil(*socket, "\r\n"), QByteArray("PING\r\n"));
        socket->write("SN");
        QCOMPARE(readUntil(*socket, "\r\n"), sn);
        QCOMPARE(tracker->receivedCommands(), QStringList{QStringLiteral("SN")});
    }

    void noticesByTrackerState_data()
    {
        QTest::addColumn<QString>("who");
        QTest::addColumn<int>("state");
        QTest::addColumn<QByteArray>("notice");
        // The state is set for the known IMEI in each row; here the login names another one, so
        // being unknown decides the notice although the tracker is online.
        QTest::newRow("not registered") << "111111111111111" << int(RemoteConfigServer::TrackerState::Online)
                                        << QByteArray("notRegistred\r\n");
        QTest::newRow("busy") << imei << int(RemoteConfigServer::TrackerState::Busy) << QByteArray("registredBusy\r\n");
        QTest::newRow("not answering") << imei << int(RemoteConfigServer::TrackerState::NotAnswering)
                                       << QByteArray("terminalNotAnswer\r\n");
    }
    void noticesByTrackerState()
    {
        QFETCH(QString, who);
        QFETCH(int, state);
        server->setTrackerState(imei, RemoteConfigServer::TrackerState(state));
        auto socket = login(who);
        QVERIFY(socket);
        // The notice is the reply to the login itself, before any command is sent.
        QTEST(readUntil(*socket, "\r\n"), "notice");
        // Nothing reaches the tracker; the configurator then leaves with socClose.
        socket->write("WHO");
        // Nothing is read between the two writes, so they may reach the server joined together;
        // the session has to end either way.
        QSignalSpy gone(socket.get(), &QTcpSocket::disconnected);
        socket->write("socClose");
        QVERIFY(gone.wait(10000));
        QVERIFY(tracker->receivedCommands().isEmpty());
    }

    void secondConfiguratorFindsTheTrackerBusy()
    {
        // Stays connected until the test returns. The busy state comes from this open session
        // alone, as setTrackerState() is not called.
        auto first = login(imei);
        QVERIFY(first);
        QCOMPARE(readUntil(*first, "\r\n"), QByteArray("PING\r\n"));
        auto second = login(imei);
        QVERIFY(second);
        QCOMPARE(readUntil(*second, "\r\n"), QByteArray("registredBusy\r\n"));
    }

    void refusesALoginThatIsNotExact_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        // The rows from line ends to number IMEI each alter one detail of this accepted login.
        // They work on copies because replace() changes the array in place.
        const QByteArray good = RemoteConfigServer::loginObject(imei, "1.3.5", key);
        QTest::newRow("other key") << RemoteConfigServer::loginObject(imei, "1.3.5", "other!!!");
        QTest::newRow("CR LF lines") << QByteArray(good).replace("\n", "\r\n");
        QTest::newRow("two-blank indent") << QByteArray(good).replace("    ", "  ");
        QTest::newRow("other origin") << QByteArray(good).replace("configurator", "configurato2");
        QTest::newRow("number imei") << QByteArray(good).replace("\"356938035643809\"", "356938035643809");
        // Ends in a brace and a line feed like a real login, so it is refused for its content and
        // not for being incomplete.
        QTest::newRow("not json") << QByteArray("hello\n}\n");
        // No closing brace ever comes, so the server has to give up on the amount received.
        QTest::newRow("never ends") << QByteArray(5000, '{');
    }
    void refusesALoginThatIsNotExact()
    {
        QFETCH(QByteArray, bytes);
        QSignalSpy refused(server.get(), &RemoteConfigServer::loginRefused);
        auto socket = login(imei, bytes);
        QVERIFY(socket);
        // No event loop has run since login() connected the socket, so the disconnection still
        // lies ahead when this spy is made.
        QSignalSpy gone(socket.get(), &QTcpSocket::disconnected);
        QVERIFY(gone.wait(10000));
        QCOMPARE(refused.size(), 1);
        // A refusal is silent towards the client: the connection closes without a notice.
        QVERIFY(socket->readAll().isEmpty());
        QVERIFY(tracker->receivedCommands().isEmpty());
    }

    void portComesFromTheSettings()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath("settings.conf");
        // The file does not exist yet, so this is the built-in default.
        QCOMPARE(RemoteConfigServer::portFromSettings(file), quint16(12358));
        {
            // The inner scope destroys the QSettings object, which writes the values to the file
            // before the port is read from it.
            QSettings s(file, QSettings::IniFormat);
            s.setValue("UpdateServer/IP", "127.0.0.1");
            s.setValue("UpdateServer/Port", 23456);
        }
        QCOMPARE(RemoteConfigServer::portFromSettings(file), quint16(23456));
        {
            QSettings s(file, QSettings::IniFormat);
            s.setValue("UpdateServer/Port", "no port");
        }
        // Text that is not a number gives the caller's fallback; 4 differs from both the default
        // and the port stored before.
        QCOMPARE(RemoteConfigServer::portFromSettings(file, 4), quint16(4));
    }
};

QTEST_GUILESS_MAIN(TstRemoteConfigServer)
#include "tst_remoteconfigserver.moc"
