// The firmware upload between the window's state machine and the link's file
// system (a stand-in that answers from the simulated tracker's file system):
// the question, the exact command chain, the restart only after a whole image,
// and every way an upload fails ending with both update flags cleared.
#include "statefixture.h"

#include "device/devicetypes.h"
#include "fakefilelink.h"
#include "files_updates/firmwareupload.h"

#include <QSignalSpy>
#include <QtTest>

namespace {
QByteArray image(int size)
{
    QByteArray bytes = QByteArray::fromHex("55aa56455253494f4e0001000203");
    bytes.append(char(4));
    while (bytes.size() < size)
        bytes.append(char(bytes.size() * 7));
    return bytes;
}
} // namespace

class TestFirmwareUpload : public QObject
{
    Q_OBJECT

    struct Rig
    {
        StateFixture f;
        FakeFileLink link;
        FirmwareUpload *upload;
        QString imagePath;
        QByteArray bytes = image(5000);

        Rig()
        {
            upload = new FirmwareUpload(&f.window, &f.window);
            upload->stepTimeoutMs = 3000;
            f.state->attachFirmwareUpload(upload);
            link.updateMode = [this] { return f.link->fwUpdateMode(); };
            link.accessCode = QStringLiteral("54321NS");   // the serial number backwards
            link.fs.setLoggedIn(false);
            // The window's wiring of the upload and the state machine to the link.
            QObject::connect(upload, &FirmwareUpload::fsLogin, &link, &FakeFileLink::loginFs);
            QObject::connect(upload, &FirmwareUpload::overwriteDevFile, &link, &FakeFileLink::delFileBeforeWrite);
            QObject::connect(upload, &FirmwareUpload::writeNewDevFile, &link, &FakeFileLink::makeFileBeforeWrite);
            QObject::connect(upload, &FirmwareUpload::delFile, &link, &FakeFileLink::delFile);
            QObject::connect(upload, &FirmwareUpload::removePartialImage, &link, &FakeFileLink::removePartialImage);
            QObject::connect(upload, &FirmwareUpload::listFolder, &link, &FakeFileLink::readDirectory);
            QObject::connect(f.state, &DeviceStateController::rebootDev, &link, &FakeFileLink::reloadDevice);
            QObject::connect(&link, &FakeFileLink::fileTransferEnded, f.state, [this](bool writing, int end, QString why) {
                f.state->firmwareWriteEnded(writing, end, why);
                upload->transferEnded(writing, end, why);
            });
            QObject::connect(&link, &FakeFileLink::fileStepEnded, upload, &FirmwareUpload::stepEnded);
            QObject::connect(&link, &FakeFileLink::listingRefused, upload, &FirmwareUpload::listingRefused);
            QObject::connect(&link, &FakeFileLink::linkEnded, upload, &FirmwareUpload::linkEnded);
            QObject::connect(&link, &FakeFileLink::changeDeviceStatus, f.state, &DeviceStateController::setGlobalState);
            QObject::connect(&link, &FakeFileLink::setRootDirectories, upload, [this](QList<QStringList> entries) {
                if (f.state->fwUpdateInProgress())
                    upload->flashListed(entries);
            });
            imagePath = f.dir.filePath("firmware.bin");
            QFile file(imagePath);
            file.open(QIODevice::WriteOnly);
            file.write(bytes);
            file.close();
            // The status poll stays quiet on the file page, so only the upload talks to the link.
            f.ui.stackedWidget->setCurrentWidget(f.ui.fsPage);
            f.state->setGlobalState(STATE_READY);
        }
        void start(QMessageBox::StandardButton answer = QMessageBox::Yes)
        {
            f.boxAnswers = {answer};
            upload->ask(QStringLiteral("1.2.4"), imagePath, QStringLiteral("SN12345"), QStringLiteral("http://x/"));
        }
        bool flagsClear() const { return !f.state->fwUpdateInProgress() && !f.link->fwUpdateMode(); }
    };

private slots:
    void init() { Platform::setTimerScale(0.01); }
    void cleanup() { Platform::setTimerScale(1.0); }

    // The old image is replaced only when /flash/ holds one by that name, in
    // any case (the tracker's file system ignores case).
    void commandChain_data()
    {
        QTest::addColumn<QString>("existing");
        QTest::addColumn<QStringList>("beforeWrite");
        QTest::newRow("update.bin present")
            << "/flash/update.bin"
            << QStringList{"FsLogin 54321NS", "RdDir /flash/", "RmFile /flash/update.bin", "MkFile /flash/update.bin"};
        QTest::newRow("UPDATE.BIN present")
            << "/flash/UPDATE.BIN"
            << QStringList{"FsLogin 54321NS", "RdDir /flash/", "RmFile /flash/update.bin", "MkFile /flash/update.bin"};
        QTest::newRow("only a similar name")
            << "/flash/old_update.bin"
            << QStringList{"FsLogin 54321NS", "RdDir /flash/", "MkFile /flash/update.bin"};
    }
    void commandChain()
    {
        QFETCH(QString, existing);
        QFETCH(QStringList, beforeWrite);
        Rig r;
        r.link.fs.putFile(existing, "old image");
        r.start();

        QCOMPARE(r.f.boxes.value(0).title, QStringLiteral("Обновление прошивки"));
        QVERIFY(r.f.boxes.value(0).text.startsWith(QStringLiteral("Обновить прошивку терминала до версии 1.2.4 ?")));
        QCOMPARE(r.link.commands.mid(0, beforeWrite.size()), beforeWrite);
        const QStringList rest = r.link.commands.mid(beforeWrite.size());
        QCOMPARE(rest.size(), 6);   // five chunks and the restart
        QVERIFY(rest.at(0).startsWith(QStringLiteral("WrFile /flash/update.bin,0,1024;")));
        QVERIFY(rest.at(4).startsWith(QStringLiteral("WrFile /flash/update.bin,4096,904;")));
        QCOMPARE(rest.last(), QStringLiteral("RELOAD"));
        QCOMPARE(r.link.fs.fileData("/flash/update.bin"), r.bytes);
        QCOMPARE(r.f.boxes.size(), 1);   // no error
        QVERIFY(!r.f.link->fwUpdateMode());
        QVERIFY(!r.upload->running());
    }

    void declinedOrNoImage()
    {
        Rig r;
        r.f.state->setFwUpdateInProgress(true);   // left from nowhere: No clears it anyway
        r.start(QMessageBox::No);
        QVERIFY(r.link.commands.isEmpty());
        QVERIFY(r.flagsClear());

        // An image that is gone is never written.
        r.imagePath = r.f.dir.filePath("missing.bin");
        r.start();
        QCOMPARE(r.f.boxes.last().text, QStringLiteral("Файл прошивки не найден или повреждён."));
        QVERIFY(r.link.commands.isEmpty());
        QVERIFY(r.flagsClear());
    }

    // A refused or unanswered step ends the upload with the firmware error;
    // nothing is written and the tracker is not restarted.
    void failedSteps_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("lastCommand");
        QTest::newRow("login refused") << "code" << "FsLogin 54321NS";
        QTest::newRow("remove refused") << "RmFile" << "RmFile /flash/update.bin";
        QTest::newRow("create refused") << "MkFile" << "MkFile /flash/update.bin";
    }
    void failedSteps()
    {
        QFETCH(QString, fault);
        QFETCH(QString, lastCommand);
        Rig r;
        r.link.fs.putFile("/flash/update.bin", "old image");
        if (fault == QLatin1String("code"))
            r.link.accessCode = QStringLiteral("other");
        else
            r.link.refusedWords << fault;
        r.start();
        QTRY_VERIFY(r.flagsClear());
        QTRY_COMPARE(r.f.boxes.size(), 2);   // the question, then the one error
        QCOMPARE(r.link.commands.last(), lastCommand);
        QVERIFY(!r.link.commands.contains(QStringLiteral("RELOAD")));
        QCOMPARE(r.f.boxes.last().text,
                 QStringLiteral("Ошибка обновления прошивки. Перезагрузите терминал и повторите обновление."));
        QCOMPARE(r.f.state->globalState(), int(STATE_READY));

        // A listing after the upload ended is only a listing.
        r.link.readDirectory(QStringLiteral("/flash/"));
        QCOMPARE(r.link.commands.last(), QStringLiteral("RdDir /flash/"));
    }

    // A write stopped by the user, or refused by the tracker, leaves no half
    // image behind and no restart.
    void brokenWrite_data()
    {
        QTest::addColumn<bool>("abort");
        QTest::newRow("aborted") << true;
        QTest::newRow("write error") << false;
    }
    void brokenWrite()
    {
        QFETCH(bool, abort);
        Rig r;
        r.link.chunkWritten = [&](int index) {
            if (index != 1)
                return;
            if (abort) {
                r.upload->abortRequested();
                r.link.abortReadOrWrite();
            } else {
                r.link.fs.setTransferFault(TrackerFileSystem::TransferFault::ErrorStatus);
            }
        };
        r.start();
        QVERIFY(!r.link.commands.contains(QStringLiteral("RELOAD")));
        QVERIFY(r.flagsClear());
        QCOMPARE(r.f.boxes.last().title, QStringLiteral("Обновление прошивки"));
        QCOMPARE(r.link.commands.filter(QStringLiteral("RmFile /flash/update.bin")).size(), 1);
        QVERIFY(!r.link.fs.exists("/flash/update.bin"));
        QCOMPARE(r.f.state->globalState(), int(STATE_READY));
    }

    void lostTrackerEndsTheUpload()
    {
        Rig r;
        r.link.silentLogin = true;
        r.start();
        QVERIFY(r.upload->running());
        // The link ends, then its state code sets the status line.
        emit r.link.linkEnded();
        r.f.state->setGlobalState(STATE_NOT_RESPOND);
        QVERIFY(r.flagsClear());
        QVERIFY(!r.upload->running());
        QCOMPARE(r.f.state->globalState(), int(STATE_NOT_RESPOND));
    }
};

QTEST_MAIN(TestFirmwareUpload)
#include "tst_firmwareupload.moc"
