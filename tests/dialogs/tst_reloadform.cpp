/*
 * Checks the reload prompt from its opener's side: its frame, a confirmation that can go out just
 * once, and one cancellation for each way of backing out. The tests find the buttons by object
 * name and watch the signals. The form deletes itself once it is answered, so the tests that
 * answer it hold it in a QPointer and end by waiting for that pointer to go null.
 */
#include "dialogs/reloadform.h"
#include "dialogtestutil.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>

class TstReloadForm : public QObject
{
    Q_OBJECT
private slots:
    void frame()
    {
        QWidget parent;
        auto *form = new ReloadForm(&parent);
        checkFrame(form, "ReloadForm", QSize(212, 130), Qt::ApplicationModal, "reloadFormTitleWidget",
                   "closeReloadFormButton", "reloadFormTitleLabel", QStringLiteral("Перезагрузка терминала"));
        QVERIFY(form->isModal());
        QCOMPARE(form->findChild<QLabel *>("label")->text(), QStringLiteral("Перезагрузить терминал?"));
    }

    // The receiver may wait in a nested loop while the prompt is still on screen:
    // by then both buttons are off, so a second click sends nothing.
    void confirmDisablesBeforeEmitting()
    {
        QWidget parent;
        QPointer<ReloadForm> form = new ReloadForm(&parent);
        auto *ok = form->findChild<QPushButton *>("fullReload");
        auto *cancel = form->findChild<QPushButton *>("cancelReload");
        bool disabledWhenEmitted = false;
        int confirms = 0;
        connect(form.data(), &ReloadForm::fullReload, this, [&] {
            ++confirms;
            disabledWhenEmitted = !ok->isEnabled() && !cancel->isEnabled();
            // click() does nothing on a disabled button. Were ok still enabled, this line would
            // re-enter the lambda and recurse without end.
            ok->click();      // a second click while the receiver waits
            cancel->click();
            QTest::keyClick(form, Qt::Key_Escape);
        });
        QSignalSpy cancelled(form, SIGNAL(rebootCancel()));
        QSignalSpy fast(form, SIGNAL(fastReload()));
        ok->click();
        QCOMPARE(confirms, 1);
        QVERIFY(disabledWhenEmitted);
        QCOMPARE(cancelled.size(), 0);
        QCOMPARE(fast.size(), 0);
        // The form outlives its own click handler, so the event loop has to turn before the
        // pointer goes null.
        QTRY_VERIFY(!form);
    }

    // The column holds a button's object name, or "escape" for the key.
    void cancelPaths_data()
    {
        QTest::addColumn<QString>("button");
        QTest::newRow("cancel") << "cancelReload";
        QTest::newRow("close") << "closeReloadFormButton";
        QTest::newRow("escape") << "escape";
    }
    void cancelPaths()
    {
        QFETCH(QString, button);
        QWidget parent;
        QPointer<ReloadForm> form = new ReloadForm(&parent);
        QSignalSpy cancelled(form, SIGNAL(rebootCancel()));
        QSignalSpy confirmed(form, SIGNAL(fullReload()));
        endWith(form, button);
        QCOMPARE(cancelled.size(), 1);
        QCOMPARE(confirmed.size(), 0);
        QTRY_VERIFY(!form);
    }
};

QTEST_MAIN(TstReloadForm)
#include "tst_reloadform.moc"
