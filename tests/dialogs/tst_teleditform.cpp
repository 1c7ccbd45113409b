/*
 * Tests the dialog for entering a phone number. A form built with an empty number makes a new
 * entry and answers with telNumberAdded; one built with a stored number picks an input mask for it
 * and answers with telNumberEdited. OK sends the number without its punctuation and destroys the
 * form, but only if matchingPattern() accepts the text; otherwise a warning appears and the form
 * stays as it was. Cancel, close and Escape destroy it without sending anything.
 */
#include "dialogs/teleditform.h"
#include "dialogtestutil.h"

#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>

namespace {
// Compared with the warning character by character, line breaks included, so the dialog's text and
// this one have to change together.
const QString formatsText = QStringLiteral(
    "Введен некорректный номер телефона.\nВведите номер в одном из форматов:\n+x(xxx)xxx-xx-xx\n"
    "+xx(xxx)xxx-xx-xx\n+xxx(xx)xxx-xx-xx\nx(xxx)xxx-xx-xx\nx(xx)xxx-xx-xx");

QString maskOf(QLineEdit *line)
{
    // QLineEdit returns the mask followed by a semicolon and the blank character; only the part
    // before the semicolon is compared.
    return line->inputMask().section(QLatin1Char(';'), 0, 0);
}
} // namespace

class TstTelEditForm : public QObject
{
    Q_OBJECT
private slots:
    void frame()
    {
        QWidget parent;
        auto *form = new TelEditForm(&parent, QString());
        checkFrame(form, "TelEditForm", QSize(212, 130), Qt::ApplicationModal, "telEditFormTitleWidget",
                   "closeTelEditFormButton", "telEditFormTitleLabel", QStringLiteral("Ввод телефонного номера"));
    }

    void patterns_data()
    {
        QTest::addColumn<QString>("text");
        // Index of the pattern that accepts the text, or -1 when none does and OK must refuse it.
        QTest::addColumn<int>("pattern");
        QTest::newRow("+x(xxx)xxx-xx-xx") << "+7(912)345-67-89" << 0;
        QTest::newRow("+xx(xxx)xxx-xx-xx") << "+38(044)123-45-67" << 0;
        QTest::newRow("+xxx(xx)xxx-xx-xx") << "+380(44)123-45-67" << 0;
        QTest::newRow("bare international") << "+79123456789" << 0;
        QTest::newRow("x(xx)xxx-xx-xx") << "0(44)123-45-67" << 1;
        QTest::newRow("(xxx)xxxxxxx") << "(044)1234567" << 1;
        QTest::newRow("x(xxx)xxx-xx-xx") << "8(912)345-67-89" << 2;
        // Pattern 2 also takes short text as long as it ends in a digit, so a match does not prove
        // that the number is complete.
        QTest::newRow("short, ends in digit") << "12345" << 2;
        // Thirteen digits after the plus are too many for pattern 0, but the text ends in a digit
        // and so falls to pattern 2.
        QTest::newRow("too long international") << "+375(123)456-78-90" << 2;
        QTest::newRow("incomplete, ends in separator") << "+7(912)345-67-" << -1;
        // This is what an untouched new entry contains, so pressing OK at once must be refused.
        QTest::newRow("empty mask") << "+7()--" << -1;
        QTest::newRow("empty") << "" << -1;
        QTest::newRow("no digits") << "abc" << -1;
    }
    void patterns()
    {
        QFETCH(QString, text);
        QFETCH(int, pattern);
        QCOMPARE(TelEditForm::matchingPattern(text), pattern);
    }

    void newEntryTyped()
    {
        QWidget parent;
        QPointer<TelEditForm> form = new TelEditForm(&parent, QString());
        auto *line = form->findChild<QLineEdit *>("lineEdit");
        QCOMPARE(maskOf(line), QStringLiteral("#999(999)999-99-99"));
        QCOMPARE(line->text(), QStringLiteral("+7()--"));
        // The places are plus, 7, two blanks and the bracket, at 0 to 4. text() leaves the blanks
        // out, but the cursor position counts them.
        QCOMPARE(line->cursorPosition(), 5);   // first digit of the area code
        QSignalSpy added(form, SIGNAL(telNumberAdded(QString)));
        QSignalSpy edited(form, SIGNAL(telNumberEdited(QString)));
        typeText(line, "9123456789");
        QCOMPARE(line->text(), QStringLiteral("+7(912)345-67-89"));
        form->findChild<QPushButton *>("ok_pushButton")->click();
        QCOMPARE(added.size(), 1);
        QCOMPARE(added.at(0).at(0).toString(), QStringLiteral("+79123456789"));
        QCOMPARE(edited.size(), 0);
        QTRY_VERIFY(!form);
    }

    void storedNumberEdited_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("mask");
        QTest::addColumn<QString>("shown");
        QTest::newRow("12 chars") << "+79123456789" << "#9(999)999-99-99" << "+7(912)345-67-89";
        QTest::newRow("13 chars") << "+380441234567" << "#99(999)999-99-99" << "+38(044)123-45-67";
        QTest::newRow("starts with 8") << "89123456789" << "9(999)999-99-99" << "8(912)345-67-89";
        QTest::newRow("starts with 0") << "0441234567" << "9(99)999-99-99" << "0(44)123-45-67";
        // The leading 8 decides before the length does: 13 characters would otherwise get the +xx
        // mask. This mask has room for eleven digits, so the final "01" is dropped.
        QTest::newRow("8 whatever the length") << "8912345678901" << "9(999)999-99-99" << "8(912)345-67-89";
    }
    void storedNumberEdited()
    {
        QFETCH(QString, number);
        QFETCH(QString, mask);
        QFETCH(QString, shown);
        QWidget parent;
        QPointer<TelEditForm> form = new TelEditForm(&parent, number);
        auto *line = form->findChild<QLineEdit *>("lineEdit");
        QCOMPARE(maskOf(line), mask);
        QCOMPARE(line->text(), shown);
        QSignalSpy added(form, SIGNAL(telNumberAdded(QString)));
        QSignalSpy edited(form, SIGNAL(telNumberEdited(QString)));
        form->findChild<QPushButton *>("ok_pushButton")->click();
        QCOMPARE(added.size(), 0);
        QCOMPARE(edited.size(), 1);
        // Compared with the shown text, not with the stored number, because the mask may have cut
        // digits off, as in the last row.
        QCOMPARE(edited.at(0).at(0).toString(), TelEditForm::bareNumber(shown));
        QTRY_VERIFY(!form);
    }

    // Unchanged 12-character numbers go back exactly as they came.
    void roundTripKeepsTheNumber()
    {
        QWidget parent;
        auto *form = new TelEditForm(&parent, "+79123456789");
        QSignalSpy edited(form, SIGNAL(telNumberEdited(QString)));
        form->findChild<QPushButton *>("ok_pushButton")->click();
        // Checked against a literal, so a mistake in bareNumber() cannot hide on both sides of the
        // comparison.
        QCOMPARE(edited.at(0).at(0).toString(), QStringLiteral("+79123456789"));
    }

    void rejectedEntryStays_data()
    {
        QTest::addColumn<QString>("number");   // empty: a new entry
        QTest::addColumn<QString>("typed");
        // Eight digits after the +7 give "+7(912)345-67-", which ends in a separator and matches
        // no pattern.
        QTest::newRow("new entry, last places empty") << "" << "91234567";
        QTest::newRow("new entry untouched") << "" << "";
        // Eleven characters starting with 7 fit none of the special masks. They get the mask of a
        // new entry and leave three of its fourteen places empty.
        QTest::newRow("11 chars in the form's mask") << "79123456789" << "";
    }
    void rejectedEntryStays()
    {
        QFETCH(QString, number);
        QFETCH(QString, typed);
        // Has to exist before OK is clicked, because the warning it records is raised during that
        // click.
        MessageBoxRecorder boxes;
        QWidget parent;
        QPointer<TelEditForm> form = new TelEditForm(&parent, number);
        auto *line = form->findChild<QLineEdit *>("lineEdit");
        if (!number.isEmpty())
            QCOMPARE(maskOf(line), QStringLiteral("#999(999)999-99-99"));
        typeText(line, typed);
        QSignalSpy added(form, SIGNAL(telNumberAdded(QString)));
        QSignalSpy edited(form, SIGNAL(telNumberEdited(QString)));
        const QString before = line->text();
        form->findChild<QPushButton *>("ok_pushButton")->click();
        QCOMPARE(added.size() + edited.size(), 0);
        QCOMPARE(boxes.boxes.size(), 1);
        QCOMPARE(boxes.boxes.at(0).title, QStringLiteral("Ошибка ввода"));
        QCOMPARE(boxes.boxes.at(0).text, formatsText);
        QCOMPARE(boxes.boxes.at(0).icon, QMessageBox::Warning);
        QCOMPARE(line->text(), before);
        // Runs pending deletions first; otherwise a form that had wrongly scheduled its own
        // deletion would still look alive in the next check.
        flushDeletes();
        QVERIFY(form);
    }

    void cancelPathsSendNothing_data()
    {
        QTest::addColumn<QString>("button");
        QTest::newRow("cancel") << "cancel_pushButton";
        QTest::newRow("close") << "closeTelEditFormButton";
        QTest::newRow("escape") << "escape";
    }
    void cancelPathsSendNothing()
    {
        QFETCH(QString, button);
        QWidget parent;
        // The number is valid and OK would send it, so the silence checked below is due to the way
        // the form is ended.
        QPointer<TelEditForm> form = new TelEditForm(&parent, "+79123456789");
        QSignalSpy added(form, SIGNAL(telNumberAdded(QString)));
        QSignalSpy edited(form, SIGNAL(telNumberEdited(QString)));
        endWith(form, button);
        QTRY_VERIFY(!form);
        QCOMPARE(added.size() + edited.size(), 0);
    }
};

QTEST_MAIN(TstTelEditForm)
#include "tst_teleditform.moc"
