// The firmware upload's own state: a partial image's removal in this or the
// next session, an upload asked for while a removal is on the line, and the
// file-system code kept only as long as a removal needs it.
#include "device/imageupload.h"

#include <QtTest>

class TstImageUpload : public QObject
{
    Q_OBJECT
private:
    // An upload that logged in with `code`, started writing and failed, then
    // lost its link: the removal waits for the next session.
    static void leavePartial(ImageUpload &u, const QString &code = QStringLiteral("4321"))
    {
        u.setOn(true, QStringLiteral("SN1"));
        u.loggedInWith(code);
        u.writing();
        QVERIFY(u.failed());
        QVERIFY(u.end());
        QCOMPARE(u.state(), ImageUpload::State::CleanupNextLink);
    }

private slots:
    void removalInTheNextSession()
    {
        ImageUpload u;
        leavePartial(u);
        // Every later end before the tracker is back changes nothing.
        QVERIFY(!u.end());
        QCOMPARE(u.state(), ImageUpload::State::CleanupNextLink);
        QVERIFY(u.resumeWith(QStringLiteral("SN1")));
        QCOMPARE(u.loginCode(), QStringLiteral("4321"));
        u.removing();
        QCOMPARE(u.state(), ImageUpload::State::RemovingLeftover);
        u.cleanedUp();
        QCOMPARE(u.state(), ImageUpload::State::Idle);
        QVERIFY(u.loginCode().isEmpty());
    }

    // The window switching the mode off under the write leaves the removal due.
    void modeOffUnderTheWriteKeepsTheRemoval()
    {
        ImageUpload u;
        u.setOn(true, QStringLiteral("SN1"));
        u.loggedInWith(QStringLiteral("4321"));
        u.writing();
        u.setOn(false, QStringLiteral("SN1"));
        QVERIFY(u.isPartial());
        QVERIFY(!u.isOn());
        QVERIFY(u.end());
        QVERIFY(u.resumeWith(QStringLiteral("SN1")));
    }

    // A removal refused for want of a file-system session logs in again
    // once, then removes as the removal the window asked for.
    void removalLogsInAgainOnce()
    {
        ImageUpload u;
        u.setOn(true, QStringLiteral("SN1"));
        u.loggedInWith(QStringLiteral("4321"));
        u.writing();
        QVERIFY(u.failed());
        u.removing();
        QVERIFY(u.loginAgain());
        QVERIFY(u.isCleaningUp());
        QCOMPARE(u.loginCode(), QStringLiteral("4321"));
        u.removing();
        QCOMPARE(u.state(), ImageUpload::State::Removing);
        QVERIFY(!u.loginAgain());
        u.cleanedUp();
        QCOMPARE(u.state(), ImageUpload::State::Idle);
        QVERIFY(!u.loginAgain());
    }

    void anotherTrackerDropsTheRemovalAndTheCode()
    {
        ImageUpload u;
        leavePartial(u);
        QVERIFY(!u.resumeWith(QStringLiteral("SN2")));
        QCOMPARE(u.state(), ImageUpload::State::Idle);
        QVERIFY(u.loginCode().isEmpty());
    }

    // The person starts an upload while the removal's login or RmFile is on
    // the line: the removal ends first, then the firmware mode is on, so the
    // upload still goes to the image.
    void uploadAskedDuringTheRemovalWaitsForIt_data()
    {
        QTest::addColumn<bool>("loginAnswered");
        QTest::newRow("during the login") << false;
        QTest::newRow("during RmFile") << true;
    }
    void uploadAskedDuringTheRemovalWaitsForIt()
    {
        QFETCH(bool, loginAnswered);
        ImageUpload u;
        leavePartial(u);
        QVERIFY(u.resumeWith(QStringLiteral("SN1")));
        if (loginAnswered)
            u.removing();
        u.setOn(true, QStringLiteral("SN1"));
        QVERIFY(u.isCleaningUp());
        QVERIFY(!u.isOn());
        if (!loginAnswered)
            u.removing();
        QCOMPARE(u.state(), ImageUpload::State::RemovingLeftover);
        u.cleanedUp();
        QVERIFY(u.isOn());
        QCOMPARE(u.state(), ImageUpload::State::Armed);
    }

    void uploadCalledOffDuringTheRemoval()
    {
        ImageUpload u;
        leavePartial(u);
        QVERIFY(u.resumeWith(QStringLiteral("SN1")));
        u.setOn(true, QStringLiteral("SN1"));
        u.setOn(false, QStringLiteral("SN1"));
        u.removing();
        u.cleanedUp();
        QVERIFY(!u.isOn());
        QCOMPARE(u.state(), ImageUpload::State::Idle);
    }

    void wholeImageForgetsTheCode()
    {
        ImageUpload u;
        u.setOn(true, QStringLiteral("SN1"));
        u.loggedInWith(QStringLiteral("4321"));
        u.writing();
        u.written();
        QVERIFY(u.loginCode().isEmpty());
        QVERIFY(!u.end());
        QCOMPARE(u.state(), ImageUpload::State::Idle);
    }
};

QTEST_GUILESS_MAIN(TstImageUpload)
#include "tst_imageupload.moc"
