// The serial-port lister seam: the environment form, the override and the
// permission check; the hot-plug watch of simulated ports.
#include "platform/hotplug.h"
#include "platform/serialports.h"

#include <QSignalSpy>

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <unistd.h>

// Checks the serial-port functions of Platform without any hardware. The parser gets port
// descriptions as strings, the lister gets a forced list, and the permission check and the
// hot-plug notifier work on files in temporary directories. The forced list and the ORVO_SIM_PORTS
// variable belong to the whole process, so the tests that set them also take them back. The hint
// test needs ORVO_SOURCE_DIR to point at the source tree.
class TstSerialPorts : public QObject
{
    Q_OBJECT
private slots:
    void simPorts_data();
    void simPorts();
    void overrideReplacesList();
    void permission();
    void simulatedPortComingAndGoingIsAChange();
};

void TstSerialPorts::simPorts_data()
{
    QTest::addColumn<QString>("spec");
    QTest::addColumn<QStringList>("expected");   // "name vid pid serial" per entry
    QTest::newRow("one") << "/dev/pts/7=0483:5740:AVL00012345" << QStringList{"/dev/pts/7 483 5740 AVL00012345"};
    QTest::newRow("two") << "/dev/pts/7=0483:5740:AVL1;/dev/pts/9=0e8d:0003:X"
                         << QStringList{"/dev/pts/7 483 5740 AVL1", "/dev/pts/9 e8d 3 X"};
    // The expected text ends in a blank: the serial is empty, but the separator before it stays.
    QTest::newRow("no serial") << "/dev/pts/3=0483:5740" << QStringList{"/dev/pts/3 483 5740 "};
    // The first entry's vendor is not hexadecimal and the second has no ids at all; both are
    // dropped, not returned without ids.
    QTest::newRow("bad ids skipped") << "/dev/pts/1=zz:5740:A;/dev/pts/2" << QStringList();
    QTest::newRow("empty") << "" << QStringList();
}

void TstSerialPorts::simPorts()
{
    QFETCH(QString, spec);
    QFETCH(QStringList, expected);
    QStringList got;
    for (const Platform::SerialPortEntry &e : Platform::parseSimPorts(spec)) {
        QVERIFY(e.hasIds);
        // Base 16 without padding drops leading zeros, so 0483 comes out as 483 and 0003 as 3.
        got << QStringLiteral("%1 %2 %3 %4")
                   .arg(e.portName)
                   .arg(e.vendorId, 0, 16)
                   .arg(e.productId, 0, 16)
                   .arg(e.serialNumber);
    }
    QCOMPARE(got, expected);
}

void TstSerialPorts::overrideReplacesList()
{
    Platform::SerialPortEntry e;
    e.portName = QStringLiteral("ttyTEST");
    Platform::setSerialPortOverride({e});
    QCOMPARE(Platform::availableSerialPorts().size(), 1);
    QCOMPARE(Platform::availableSerialPorts().first().portName, QStringLiteral("ttyTEST"));
    // An empty list is expected to mean no ports, which is not the same as clearing the override.
    Platform::setSerialPortOverride({});
    QVERIFY(Platform::availableSerialPorts().isEmpty());
    Platform::clearSerialPortOverride();
}

void TstSerialPorts::permission()
{
    // The hint names the rules file and its installer as they are in the
    // source tree, before the dialout group as the alternative.
    const QString hint = Platform::serialPortPermissionHint(QStringLiteral("ttyACM0"));
    QVERIFY(hint.contains(QStringLiteral("/dev/ttyACM0")));
    const QString source = qEnvironmentVariable("ORVO_SOURCE_DIR");
    for (const QString &file : {QStringLiteral("60-orvo5xx.rules"), QStringLiteral("scripts/install-udev-rules.sh")}) {
        QVERIFY2(hint.contains(file), qPrintable(file));
        const QString path = file.startsWith("scripts") ? file : "packaging/linux/" + file;
        QVERIFY2(QFile::exists(source + '/' + path), qPrintable(path));
    }
    // The loop has shown the rules file is present, so a hint without dialout gives -1 on the
    // right and fails here too.
    QVERIFY(hint.indexOf(QStringLiteral("60-orvo5xx.rules")) < hint.indexOf(QStringLiteral("dialout")));
    QVERIFY(!Platform::serialPortLacksPermission(QStringLiteral("/nonexistent/port")));
    QVERIFY(!Platform::serialPortLacksPermission(QString()));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("port"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.close();
    QVERIFY(!Platform::serialPortLacksPermission(path));
    // No permission bits at all, so even the file's owner cannot open it.
    QFile::setPermissions(path, QFileDevice::Permissions());
    // Mode bits do not stop root, so only the last check is skipped.
    if (::geteuid() == 0)
        QSKIP("root may open any file");
    QVERIFY(Platform::serialPortLacksPermission(path));
}

// A simulated port sends no udev event: its coming and going is seen on its path.
void TstSerialPorts::simulatedPortComingAndGoingIsAChange()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ttyTRACKER0"));
    // Set only around the constructor, so the notifier must take its ports from it there; the path
    // does not exist yet.
    qputenv("ORVO_SIM_PORTS", (path + QStringLiteral("=0483:5740:AVL1")).toUtf8());
    Platform::HotPlugNotifier notifier;
    qunsetenv("ORVO_SIM_PORTS");
    QSignalSpy changed(&notifier, &Platform::HotPlugNotifier::devicesChanged);
    QFile other(dir.filePath(QStringLiteral("other")));
    QVERIFY(other.open(QIODevice::WriteOnly));
    other.close();
    QFile port(path);
    QVERIFY(port.open(QIODevice::WriteOnly));
    port.close();
    QVERIFY(changed.wait(5000));
    QCOMPARE(changed.count(), 1);   // the other file is no port
    QVERIFY(QFile::remove(path));
    // The count is cumulative: 1 for the coming, 2 with the going.
    QTRY_COMPARE_WITH_TIMEOUT(changed.count(), 2, 5000);
}

QTEST_GUILESS_MAIN(TstSerialPorts)
#include "tst_serialports.moc"
