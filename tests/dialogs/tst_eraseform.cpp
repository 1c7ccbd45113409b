/*
 * Tests the memory erase prompt, where a radio button picks the area and OK sends its keyword.
 * Nothing is chosen at the start and OK stays disabled until something is, so an erase needs two
 * deliberate steps. The prompt answers once, with either a keyword or a cancel, and then deletes
 * itself. Both signals are watched in each of these runs, so a wrong or second answer fails the
 * test.
 */
#include "dialogs/eraseform.h"
#include "dialogtestutil.h"

#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>

class TstEraseForm : public QObject
{
    Q_OBJECT
private slots:
    void frame()
    {
        QWidget parent;
        auto *form = new EraseForm(&parent);
        // With the default position the close button is expected at x = 212 - 23 = 189.
        checkFrame(form, "EraseForm", QSize(212, 144), Qt::WindowModal, "eraseMemFormTitleWidget",
                   "closeEraseMemFormButton", "eraseMemFormTitleLabel", QStringLiteral("Очистка памяти"));
        const QStringList radios = {"eraseEeprom", "eraseFlash", "eraseSD", "eraseAll"};
        for (const QString &name : radios)
            QVERIFY(!form->findChild<QRadioButton *>(name)->isChecked());
        QCOMPARE(form->findChild<QRadioButton *>("eraseAll")->text(), QStringLiteral("Стереть ВСЁ"));
        QCOMPARE(form->findChild<QPushButton *>("okButton")->text(), QStringLiteral("Стереть"));
    }

    void choiceGivesKeyword_data()
    {
        // A row lists its clicks in order, so it can also describe a user who changes the choice.
        QTest::addColumn<QStringList>("clicks");
        QTest::addColumn<QString>("keyword");
        QTest::newRow("all") << QStringList{"eraseAll"} << "ALL";
        QTest::newRow("eeprom") << QStringList{"eraseEeprom"} << "EEPROM";
        QTest::newRow("flash") << QStringList{"eraseFlash"} << "FLASH";
        QTest::newRow("sd card") << QStringList{"eraseSD"} << "SDCARD";
        // The radio buttons exclude each other: after eraseAll and then eraseSD only SDCARD may be
        // sent, with no trace of ALL.
        QTest::newRow("changed mind") << QStringList{"eraseAll", "eraseSD"} << "SDCARD";
    }
    void choiceGivesKeyword()
    {
        QFETCH(QStringList, clicks);
        QFETCH(QString, keyword);
        QWidget parent;
        QPointer<EraseForm> form = new EraseForm(&parent);
        auto *ok = form->findChild<QPushButton *>("okButton");
        QSignalSpy erase(form, SIGNAL(eraseMemory(QString)));
        QSignalSpy cancelled(form, SIGNAL(eraseCancel()));
        QVERIFY(!ok->isEnabled());
        // click() does nothing on a disabled button, so the same call that sends the keyword later
        // must leave the spy empty here.
        ok->click();                       // disabled: nothing happens
        QCOMPARE(erase.size(), 0);
        for (const QString &name : clicks)
            form->findChild<QRadioButton *>(name)->click();
        QVERIFY(ok->isEnabled());
        ok->click();
        QTest::keyClick(form, Qt::Key_Escape);   // already answered: no cancel follows
        QCOMPARE(erase.size(), 1);
        QCOMPARE(erase.at(0).at(0).toString(), keyword);
        QCOMPARE(cancelled.size(), 0);
        // The deletion is deferred, which is why the Esc above could still reach the form.
        QTRY_VERIFY(!form);
    }

    void cancelPaths_data()
    {
        QTest::addColumn<QString>("button");
        QTest::newRow("cancel") << "cancelButton";
        QTest::newRow("close") << "closeEraseMemFormButton";
        QTest::newRow("escape") << "escape";
    }
    void cancelPaths()
    {
        QFETCH(QString, button);
        QWidget parent;
        QPointer<EraseForm> form = new EraseForm(&parent);
        QSignalSpy erase(form, SIGNAL(eraseMemory(QString)));
        QSignalSpy cancelled(form, SIGNAL(eraseCancel()));
        // The widest choice is made first, so OK is ready to send when the prompt is left.
        // Cancelling must drop that choice and not send ALL.
        form->findChild<QRadioButton *>("eraseAll")->click();
        endWith(form, button);
        // Exactly one cancel is expected on each path, so a button that reports and then closes
        // the form must not report twice.
        QCOMPARE(cancelled.size(), 1);
        QCOMPARE(erase.size(), 0);
        QTRY_VERIFY(!form);
    }
};

QTEST_MAIN(TstEraseForm)
#include "tst_eraseform.moc"
