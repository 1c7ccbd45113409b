/*
 * Follows the PIN dialog from typing to the signal its opener receives. Four to eight digits go
 * out once through setPin(), together with the sim number given to the constructor, and the form
 * then deletes itself. A shorter entry brings up a warning and leaves the form open. Cancel, close
 * and Escape report the sim number through cancelSetPin() instead.
 */
#include "dialogs/setuppinform.h"
#include "dialogtestutil.h"

#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>

class TstSetupPinForm : public QObject
{
    Q_OBJECT
private slots:
    void frame()
    {
        QWidget parent;
        auto *form = new SetupPinForm(&parent, 0);
        checkFrame(form, "SetupPinForm", QSize(212, 130), Qt::ApplicationModal, "setupPinFormTitleWidget",
                   "closeSetupPinFormButton", "setupPinFormTitleLabel", QStringLiteral("Установка PIN кода"));
        QVERIFY(form->isModal());
        auto *line = form->findChild<QLineEdit *>("pinLine");
        QCOMPARE(line->maxLength(), 8);
        QCOMPARE(line->echoMode(), QLineEdit::Password);   // a PIN is not shown in the clear
    }

    // Input is narrowed in two stages. The line edit drops characters other than digits and stops
    // at eight, so field can differ from typed; the click then judges the length of what is left.
    void pinEntry_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("field");     // what the validator and length limit let in
        QTest::addColumn<bool>("accepted");
        QTest::newRow("4 digits") << "1234" << "1234" << true;
        QTest::newRow("8 digits") << "12345678" << "12345678" << true;
        QTest::newRow("9th digit cut") << "123456789" << "12345678" << true;
        QTest::newRow("3 digits") << "123" << "123" << false;
        QTest::newRow("empty") << "" << "" << false;
        // The letters are dropped and 1234 remains, just long enough.
        QTest::newRow("letters refused") << "12a3b4" << "1234" << true;
        // Five characters typed, three digits left: the length rule counts field, not typed.
        QTest::newRow("cyrillic and blanks refused") << "1 2д3" << "123" << false;
    }
    void pinEntry()
    {
        QFETCH(QString, typed);
        QFETCH(QString, field);
        QFETCH(bool, accepted);
        MessageBoxRecorder boxes;
        QWidget parent;
        // A sim of 1 rather than 0, so that a number lost on the way to setPin() would show.
        QPointer<SetupPinForm> form = new SetupPinForm(&parent, 1);
        QSignalSpy set(form, SIGNAL(setPin(QString,quint8)));
        auto *line = form->findChild<QLineEdit *>("pinLine");
        typeText(line, typed);
        QCOMPARE(line->text(), field);
        form->findChild<QPushButton *>("setupButton")->click();
        if (accepted) {
            QCOMPARE(set.size(), 1);
            QCOMPARE(set.at(0).at(0).toString(), field);
            QCOMPARE(set.at(0).at(1).value<quint8>(), quint8(1));
            QVERIFY(boxes.boxes.isEmpty());
            QTRY_VERIFY(!form);
        } else {
            QCOMPARE(set.size(), 0);
            QCOMPARE(boxes.boxes.size(), 1);
            QCOMPARE(boxes.boxes.at(0).title, QStringLiteral("Ошибка ввода"));
            QCOMPARE(boxes.boxes.at(0).text, QStringLiteral("PIN должен состоять от 4 до 8 цифр"));
            QCOMPARE(boxes.boxes.at(0).icon, QMessageBox::Warning);
            // Gives a pending deletion the chance to run before the pointer is checked.
            flushDeletes();
            QVERIFY(form);   // stays for correction
        }
    }

    void cancelPaths_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("sim");
        QTest::addColumn<int>("reported");
        QTest::newRow("cancel sim 1") << "cancelButton" << 1 << 1;
        QTest::newRow("close sim 1") << "closeSetupPinFormButton" << 1 << 1;
        QTest::newRow("cancel sim 0") << "cancelButton" << 0 << 0;
        // -1 converted straight to quint8 would be 255; the form has to report 0 instead.
        QTest::newRow("negative sim kept as 0") << "cancelButton" << -1 << 0;
        QTest::newRow("escape sim 1") << "escape" << 1 << 1;
    }
    void cancelPaths()
    {
        QFETCH(QString, button);
        QFETCH(int, sim);
        QFETCH(int, reported);
        QWidget parent;
        QPointer<SetupPinForm> form = new SetupPinForm(&parent, sim);
        QSignalSpy cancelled(form, SIGNAL(cancelSetPin(quint8)));
        QSignalSpy set(form, SIGNAL(setPin(QString,quint8)));
        // This PIN would be accepted, so the empty set spy is owed to the way out alone.
        typeText(form->findChild<QLineEdit *>("pinLine"), "1234");
        endWith(form, button);
        QCOMPARE(cancelled.size(), 1);
        // QCOMPARE wants both sides of one type, hence the int around the quint8.
        QCOMPARE(int(cancelled.at(0).at(0).value<quint8>()), reported);
        QCOMPARE(set.size(), 0);
        QTRY_VERIFY(!form);
    }
};

QTEST_MAIN(TstSetupPinForm)
#include "tst_setuppinform.moc"
