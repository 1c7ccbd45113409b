#pragma once
// What the trials of a device link against the simulated tracker on a real
// port share: the setting each test runs in, the tracker behind the remote
// server, configuration documents compared element by element, the commands
// counted, and the clean poll a trial ends with. Header only: a user links
// orvo_device and orvo_testsupport.
#include "linkquestions.h"
#include "remoteconfigserver.h"
#include "simulatedtracker.h"

#include "device/deviceinterface.h"
#include "device/parametergroups.h"
#include "platform/appdir.h"
#include "platform/questions.h"
#include "platform/serialports.h"
#include "platform/settingsstore.h"
#include "platform/timerscale.h"

#include <QBuffer>
#include <QDomDocument>
#include <QMap>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <memory>

namespace LinkTrials {

// The poll's answer of the "fw500_2" tracker: id, firmware, course.
const QString kStatus = QStringLiteral("00012345|1.2.10|127");

// Every read and write number of both series, and the identification reads.
inline QList<int> everyGroup()
{
    QList<int> list{6, 205};
    for (const ParameterGroups::Row &r : ParameterGroups::rows()) {
        for (int n : {int(r.readNumber), int(r.writeNumber)}) {
            if (n != 0 && !list.contains(n))
                list.append(n);
        }
    }
    return list;
}

// Chunks of 1024 bytes, those from `emptyFrom` up to `emptyTo` all 0xFF (a
// flash image's empty blocks), so neighbouring chunk answers look alike.
inline QByteArray image(int chunks, int emptyFrom, int emptyTo)
{
    QByteArray out(chunks * 1024, char(0xFF));
    for (int i = 0; i < out.size(); ++i) {
        const int chunk = i / 1024;
        if (chunk < emptyFrom || chunk >= emptyTo)
            out[i] = char(chunk * 37 + i % 251);
    }
    return out;
}

// A test's own folder for settings and files, the link's time-outs scaled by
// `scale`, the default password known, and every question the link asks
// noted in `boxes` and answered No. Made in init(), dropped in cleanup().
class Setting
{
public:
    explicit Setting(double scale)
    {
        Platform::setApplicationDirOverride(dir.path());
        Platform::setTimerScale(scale);
        Platform::setQuestionHandler([this](const Platform::Question &q) {
            boxes.append(q.text);
            return int(Platform::No);
        });
        SettingsStore::saveValue(QStringLiteral("Device"), QStringLiteral("DefaultPassword"), QStringLiteral("1234"));
    }
    Setting(const Setting &) = delete;
    Setting &operator=(const Setting &) = delete;
    ~Setting()
    {
        Platform::setQuestionHandler({});
        Platform::clearSerialPortOverride();
        Platform::setTimerScale(1.0);
        Platform::setApplicationDirOverride(QString());
    }

    QTemporaryDir dir;
    QStringList boxes;
};

// The "fw500_2" tracker behind the remote-configuration server, and a link
// that reaches it through the server alone (no serial port listed).
class ServerTrial
{
public:
    // Loads the tracker with this IMEI and password; it may be changed
    // further before sim.start().
    bool load()
    {
        Platform::setSerialPortOverride({});
        if (!sim.loadProfile(QStringLiteral("fw500_2")))
            return false;
        sim.setParameter(QStringLiteral("imei"), imei);
        sim.setParameter(QStringLiteral("password"), password);
        return true;
    }
    // Puts the started tracker behind the server and makes the server the
    // one the settings name. Why it failed is in server.lastError().
    bool listen()
    {
        server.addTracker(imei, &sim);
        if (!server.listen())
            return false;
        SettingsStore::saveValue(QStringLiteral("UpdateServer"), QStringLiteral("IP"), QStringLiteral("127.0.0.1"));
        SettingsStore::saveValue(QStringLiteral("UpdateServer"), QStringLiteral("Port"), server.port());
        return true;
    }
    // The link, made on first use, supporting every group.
    DeviceInterface &link()
    {
        if (!m_link) {
            m_link = std::make_unique<DeviceInterface>();
            answerLinkQuestions(m_link.get());
            const QList<int> supported = everyGroup();
            QObject::connect(m_link.get(), &DeviceInterface::getSupportedCommands, m_link.get(),
                             [supported] { return supported; });
        }
        return *m_link;
    }

    const QString imei = QStringLiteral("356938035643809");
    const QString password = QStringLiteral("75319");
    SimulatedTracker sim;
    RemoteConfigServer server{SettingsStore::defaultScramblingKey()};

private:
    std::unique_ptr<DeviceInterface> m_link;
};

// A configuration of these elements, as a write takes it.
inline QDomDocument document(const QString &elements)
{
    QDomDocument doc;
    doc.setContent(QStringLiteral("<?xml version=\"1.0\"?><configuration>%1</configuration>").arg(elements));
    return doc;
}

// The configuration the link holds.
inline QDomDocument documentOf(DeviceInterface *di)
{
    QDomDocument doc;
    doc.setContent(di->configBuffer()->data());
    return doc;
}

inline QMap<QString, QString> attributesOf(const QDomElement &e)
{
    QMap<QString, QString> out;
    const QDomNamedNodeMap attrs = e.attributes();
    for (int i = 0; i < attrs.count(); ++i)
        out.insert(attrs.item(i).nodeName(), attrs.item(i).nodeValue());
    return out;
}

// The first element where two documents differ ("" when they agree);
// elements named in `skip` are not compared.
inline QString difference(const QDomDocument &a, const QDomDocument &b, const QStringList &skip = {})
{
    QMap<QString, QList<QMap<QString, QString>>> left, right;
    for (auto [doc, into] : {std::pair{&a, &left}, std::pair{&b, &right}}) {
        for (QDomElement e = doc->documentElement().firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
            if (!skip.contains(e.tagName()))
                (*into)[e.tagName()].append(attributesOf(e));
        }
    }
    for (const QString &tag : left.keys() + right.keys()) {
        if (left.value(tag) != right.value(tag))
            return tag;
    }
    return left.isEmpty() ? QStringLiteral("(empty)") : QString();
}

// How often each command was sent.
inline QMap<QString, int> counts(const QStringList &commands)
{
    QMap<QString, int> out;
    for (const QString &c : commands)
        ++out[c];
    return out;
}

// Commands sent another number of times than `expected` gives (a command it
// does not name: once, or not at all when it names any), plus `resends` for
// each matching `resent`; as "command xN (not M)".
inline QString miscounted(const QStringList &sent, const QMap<QString, int> &expected = {},
                          const QString &resent = QString(), int resends = 0)
{
    const QRegularExpression faulted(QRegularExpression::anchoredPattern(resent.isEmpty() ? QStringLiteral("(?!)")
                                                                                           : resent),
                                     QRegularExpression::CaseInsensitiveOption);
    QStringList wrong;
    const QMap<QString, int> got = counts(sent);
    QStringList all = got.keys() + expected.keys();
    all.removeDuplicates();
    for (const QString &c : all) {
        const int want = expected.value(c, expected.isEmpty() ? 1 : 0) + (faulted.match(c).hasMatch() ? resends : 0);
        if (got.value(c) != want)
            wrong << QStringLiteral("%1 x%2 (not %3)").arg(c.left(48)).arg(got.value(c)).arg(want);
    }
    return wrong.join(QStringLiteral("; "));
}

// Notes each status the link reads in `ids`, as "id|firmware|course".
inline QMetaObject::Connection noteStatuses(DeviceInterface *di, QStringList *ids)
{
    return QObject::connect(
        di, &DeviceInterface::statusReaded, di,
        [ids](DEVICE_STATUS *s) { *ids << s->id + '|' + s->soft + '|' + s->course; }, Qt::DirectConnection);
}

// STATUS alone, answered with the tracker's values, nothing failed, once the
// link is idle. `mark` starts what `sent` lists.
inline void cleanPoll(DeviceInterface *di, const std::function<QStringList()> &sent,
                      const std::function<void()> &mark, int waitMs)
{
    QTRY_VERIFY_WITH_TIMEOUT(!di->answerTimerActive(), waitMs);
    mark();
    QStringList ids;
    QSignalSpy failed(di, &DeviceInterface::pollFailed);
    const auto c = noteStatuses(di, &ids);
    di->getStatus();
    QTRY_VERIFY_WITH_TIMEOUT(!ids.isEmpty() || !failed.isEmpty(), waitMs);
    QTRY_VERIFY_WITH_TIMEOUT(!di->answerTimerActive(), waitMs);
    QObject::disconnect(c);
    QCOMPARE(failed.size(), 0);
    QCOMPARE(ids, QStringList{kStatus});
    QCOMPARE(sent(), QStringList{QStringLiteral("STATUS")});
}

// The columns newSessionMidway() takes, and a read and a write cut off, the
// last command before the cut lost with the old session or not.
inline void newSessionMidwayRows()
{
    QTest::addColumn<bool>("writing");
    QTest::addColumn<int>("after");   // commands relayed before the new session
    QTest::addColumn<bool>("lost");   // the last of them lost with the old session
    QTest::newRow("read") << false << 6 << false;
    QTest::newRow("read, the cut-off command lost") << false << 6 << true;
    QTest::newRow("write") << true << 2 << false;
    QTest::newRow("write, the cut-off command lost") << true << 2 << true;
}

// Through the server, a new session announced after `after` commands of a
// read or a write (`writing`; the write changes the elements `written`), the
// last of them lost with the old session when `lost`. The old session's
// requests end at once (a write says what it left undone and that the line
// went), the new session's read brings the tracker's values with each command
// once, no question was asked (`boxes`), and a poll runs clean afterwards.
inline void newSessionMidway(ServerTrial &remote, bool writing, int after, bool lost, const QString &written,
                             const QStringList &boxes, int waitMs)
{
    RemoteConfigServer &server = remote.server;
    DeviceInterface &di = remote.link();
    QSignalSpy readEnded(&di, &DeviceInterface::configReadEnded);

    di.connectToServer(remote.imei, remote.password);
    QVERIFY(readEnded.wait(waitMs));
    QCOMPARE(readEnded.at(0).at(0).toBool(), true);
    const QDomDocument reference = documentOf(&di);
    const QMap<QString, int> readCounts = counts(server.relayedCommands());
    QTRY_VERIFY_WITH_TIMEOUT(!di.answerTimerActive(), waitMs);
    readEnded.clear();
    const int before = server.relayedCommands().size();
    QSignalSpy writeEnded(&di, &DeviceInterface::configWriteEnded);
    QSignalSpy notices(&server, &RemoteConfigServer::noticeSent);
    server.announceSessionAfter(after, false, lost);
    QBuffer changes;
    changes.setData(document(written).toByteArray());
    if (writing)
        di.writeConfiguration(&changes);
    else
        di.readConfiguration();

    QTRY_VERIFY_WITH_TIMEOUT(!readEnded.isEmpty() && readEnded.last().at(0).toBool(), waitMs);
    QTRY_VERIFY_WITH_TIMEOUT(!di.answerTimerActive(), waitMs);
    QCOMPARE(notices.size(), 1);
    QVERIFY(di.isRemote());
    const QStringList relayed = server.relayedCommands().mid(before);
    QVERIFY(relayed.size() > after);
    // The new session: one whole read, each command once.
    const QString wrongCounts = miscounted(relayed.mid(after), readCounts);
    QVERIFY2(wrongCounts.isEmpty(), qPrintable(wrongCounts));
    // The old one: nothing sent twice, no restart after a broken-off write.
    QCOMPARE(miscounted(relayed.mid(0, after)), QString());
    QVERIFY(!relayed.contains(QStringLiteral("RELOAD")));
    if (writing) {
        QCOMPARE(writeEnded.size(), 1);
        QCOMPARE(writeEnded.at(0).at(0).toBool(), false);
        QCOMPARE(writeEnded.at(0).at(3).toBool(), true);   // broken off with the session
        QCOMPARE(readEnded.size(), 1);
        // What it did not report pending went; the rest is as it was.
        const QStringList pending = writeEnded.at(0).at(1).toStringList();
        const QDomDocument doc = documentOf(&di);
        const QDomDocument changed = document(written);
        QStringList tags;
        for (QDomElement e = changed.documentElement().firstChildElement(); !e.isNull();
             e = e.nextSiblingElement()) {
            tags << e.tagName();
            if (!pending.contains(e.tagName()))
                QCOMPARE(attributesOf(doc.documentElement().firstChildElement(e.tagName())), attributesOf(e));
        }
        QVERIFY(pending.size() < tags.size());
        QCOMPARE(difference(doc, reference, tags), QString());
    } else {
        QCOMPARE(writeEnded.size(), 0);
        QCOMPARE(readEnded.size(), 2);   // the old session's read ended unfinished
        QCOMPARE(readEnded.at(0).at(0).toBool(), false);
        QCOMPARE(difference(documentOf(&di), reference), QString());
    }
    QVERIFY2(boxes.isEmpty(), qPrintable(boxes.join(QLatin1Char('|'))));

    int polled = 0;
    cleanPoll(&di, [&server, &polled] { return server.relayedCommands().mid(polled); },
              [&server, &polled] { polled = server.relayedCommands().size(); }, waitMs);
    QVERIFY(di.isRemote());
}

} // namespace LinkTrials
