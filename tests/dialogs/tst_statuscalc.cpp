/*
 * Tests the status calculator dialog, which decodes a status word into a table of bits and offers
 * event and priority boxes for them. The Calc fixture builds a dialog, answers its getStatusBits
 * signal with a small fixed catalogue and sets the mask of shown bits. The tests then set a code,
 * decode it and read the table back through column() and box(). A bit gets a row only if it is in
 * the mask and has texts in the catalogue. Of the ways to close tested here, only the dialog's own
 * close button reports the two masks.
 */
#include "dialogs/statuscalc.h"
#include "dialogtestutil.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QScrollBar>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QSignalSpy>
#include <QTableWidget>

namespace {
// The catalogue's texts of a few bits, among them the three servers.
QMap<int, QStringList> statusBits()
{
    // A filled list holds the bit's name, its text when clear and its text when set, in that
    // order: code 0 shows bit 0 as "Стоянка", code 1 as "Движение".
    return {{0, {"Движение", "Стоянка", "Движение"}},
            {2, {"Основной сервер", "Соединение установлено", "Нет соединения"}},
            {4, {"Аккумулятор", "Заряжен", "Разряжен"}},
            {19, {"Альтернативный сервер", "Соединение установлено", "Нет соединения"}},
            {30, {"Третий сервер", "Соединение установлено", "Нет соединения"}},
            {31, {"Старший бит", "0", "1"}},
            {7, {}}};   // a bit without texts never gets a row
}

// Bit 7 is in the mask although it has no texts, so its missing row comes from the empty catalogue
// entry, not from the mask.
const uint allShown = (1u << 0) | (1u << 2) | (1u << 4) | (1u << 7) | (1u << 19) | (1u << 30) | (1u << 31);

struct Calc
{
    QWidget parent;
    // Goes null when the dialog is destroyed, which the closing tests wait for; a plain pointer
    // would dangle there.
    QPointer<StatusCalc> calc;
    Calc(const QString &code, uint events = 0, uint priorities = 0, uint shown = allShown)
    {
        calc = new StatusCalc(&parent, code, events, priorities);
        // The lambda's return value is the answer to the signal, and it reaches the emitter only
        // because the call is direct; a queued connection would hand back an empty map.
        QObject::connect(
            calc.data(), &StatusCalc::getStatusBits, calc.data(), [] { return statusBits(); },
            Qt::DirectConnection);
        calc->setSupportStatusMask(int(shown));
    }
    QTableWidget *table() const { return calc->findChild<QTableWidget *>("tableWidget"); }
    QLineEdit *code() const { return calc->findChild<QLineEdit *>("statusCode"); }
    QStringList column(int col) const
    {
        QStringList texts;
        for (int row = 0; row < table()->rowCount(); ++row)
            texts << (table()->item(row, col) ? table()->item(row, col)->text() : QStringLiteral("<none>"));
        return texts;
    }
    // Finds a cell widget by object name, such as "bitN_2" for events or "priorityBitN_2" for
    // priorities, then the check box inside it. Returns null when the bit has no row.
    QCheckBox *box(const QString &name) const
    {
        auto *cell = table()->findChild<QWidget *>(name);
        return cell ? cell->findChild<QCheckBox *>() : nullptr;
    }
    void click(const char *button) { calc->findChild<QPushButton *>(button)->click(); }
};
} // namespace

// Qt Test runs the private slots one by one; a slot ending in _data fills the table whose rows are
// fed to the slot of the same name without that ending.
class TstStatusCalc : public QObject
{
    Q_OBJECT
private slots:
    void frameAndStart()
    {
        // The braces matter: with round brackets this line would declare a function c instead of
        // an object.
        Calc c{QString()};
        checkFrame(c.calc, "StatusCalc", QSize(500, 500), Qt::NonModal, "statusCalcTitleWidget",
                   "closeStatusCalcButton", "statusCalcTitleLabel", QStringLiteral("Калькулятор статуса"), 475);
        QCOMPARE(c.code()->text(), QStringLiteral("00000000"));
        QVERIFY(c.calc->findChild<QRadioButton *>("hexRadioButton")->isChecked());
        QCOMPARE(c.table()->rowCount(), 0);   // nothing decoded until asked
        QCOMPARE(c.table()->columnCount(), 4);
        QCOMPARE(c.table()->horizontalHeaderItem(3)->text(), QStringLiteral("Приоритет"));
    }

    // The table never scrolls sideways: the "Приоритет" column stands whole
    // inside it, on opening and after a decoding.
    void priorityColumnShowsWhole()
    {
        Calc c(QStringLiteral("1A"));
        c.calc->show();
        auto whole = [&c] {
            QTableWidget *t = c.table();
            QHeaderView *h = t->horizontalHeader();
            // The vertical scroll bar's width is taken off even while the bar is hidden, so the
            // column must still fit once enough rows make it appear.
            const int room = t->width() - 2 * t->frameWidth() - t->verticalScrollBar()->sizeHint().width();
            return t->columnWidth(3) >= h->sectionSizeHint(3) && h->sectionPosition(3) + t->columnWidth(3) <= room;
        };
        QVERIFY(whole());
        c.click("decryptButton");
        QVERIFY(whole());
        QCOMPARE(c.table()->item(1, 1)->toolTip(), c.table()->item(1, 1)->text());
    }

    // The value column of the shown bits, in bit order 0, 2, 4, 19, 30, 31,
    // with every server address filled in.
    void decoding_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("decimal");
        QTest::addColumn<QStringList>("values");
        const QString up = "Соединение установлено";
        // The catalogue's text for a set server bit is "Нет соединения", yet this one is expected:
        // for servers the dialog puts its own wording in place of the catalogue's.
        const QString down = "Не установлено";
        const QStringList clear = {"Стоянка", up, "Заряжен", up, up, "0"};
        const QStringList set = {"Движение", down, "Разряжен", down, down, "1"};
        const QStringList unknown = {"<none>", "<none>", "<none>", "<none>", "<none>", "<none>"};
        QTest::newRow("zero") << "00000000" << false << clear;
        QTest::newRow("hex all bits") << "FFFFFFFF" << false << set;
        QTest::newRow("hex lower case") << "ffffffff" << false << set;
        QTest::newRow("decimal all bits") << "4294967295" << true << set;
        // 0x80000011 has bits 0, 4 and 31 set, so those three rows take their set text and the
        // three servers stay connected.
        QTest::newRow("some bits") << "80000011" << false
                                   << QStringList{"Движение", up, "Разряжен", up, up, "1"};
        // Text that is no number of the chosen base decodes to nothing, not to all bits clear.
        QTest::newRow("decimal too large") << "4294967296" << true << unknown;
        // The decimal validator would stop the letter if it were typed, but setText() bypasses
        // validators, so the decoding itself has to cope with it.
        QTest::newRow("hex read as decimal") << "1A" << true << unknown;
        QTest::newRow("empty") << "" << false << unknown;
    }
    void decoding()
    {
        QFETCH(QString, code);
        QFETCH(bool, decimal);
        QFETCH(QStringList, values);
        Calc c(QStringLiteral("1A"));
        // The flags say that an address is empty, for bits 2, 19 and 30 in that order; false means
        // the address is filled in.
        c.calc->setServSettings(false, false, false);
        if (decimal)
            c.calc->findChild<QRadioButton *>("decRadioButton")->click();
        c.code()->setText(code);
        c.click("decryptButton");
        QCOMPARE(c.column(0), (QStringList{"Движение", "Основной сервер", "Аккумулятор", "Альтернативный сервер",
                                           "Третий сервер", "Старший бит"}));
        QCOMPARE(c.column(1), values);
        QCOMPARE(c.code()->text(), code);   // the field is never rewritten
    }

    void serverWithoutAddress_data()
    {
        QTest::addColumn<bool>("bitSet");
        QTest::addColumn<bool>("hostEmpty");
        QTest::addColumn<QString>("value");
        QTest::newRow("set, address") << true << false << "Не установлено";
        // A set bit of a server without an address leaves the cell without an item, while a clear
        // one reads "Не задано".
        QTest::newRow("set, no address") << true << true << "<none>";
        QTest::newRow("clear, address") << false << false << "Соединение установлено";
        QTest::newRow("clear, no address") << false << true << "Не задано";
    }
    void serverWithoutAddress()
    {
        QFETCH(bool, bitSet);
        QFETCH(bool, hostEmpty);
        QFETCH(QString, value);
        for (int server : {2, 19, 30}) {
            // The mask holds just the tested server, so the table has one row. For server 19 the
            // code is "80000" when the bit is set and "0" when it is clear.
            Calc c(QString::number(bitSet ? 1u << server : 0u, 16), 0, 0, 1u << server);
            // Only the tested server's flag can be true, so a mix-up in the argument order makes
            // the test fail.
            c.calc->setServSettings(server == 2 && hostEmpty, server == 19 && hostEmpty, server == 30 && hostEmpty);
            c.calc->decryptStatus();
            QCOMPARE(c.column(1), QStringList{value});
        }
    }

    // A decoding never shows what an earlier one left in a row.
    void rowsStartEmptyOnEveryDecoding()
    {
        Calc c(QStringLiteral("0"), 0x4, 0, (1u << 2) | (1u << 4));
        c.calc->setServSettings(true, false, false);
        c.calc->decryptStatus();
        QCOMPARE(c.column(1), (QStringList{"Не задано", "Заряжен"}));
        // Code 4 sets bit 2, whose server has no address, so its cell must now be empty; "Не
        // задано" here would be a leftover of the first decoding.
        c.code()->setText("4");
        c.click("decryptButton");
        QCOMPARE(c.column(1), (QStringList{"<none>", "Заряжен"}));
        c.click("decryptButton");
        // Qt deletes replaced cell widgets later, so pending deletions have to run before the
        // boxes are counted.
        flushDeletes();
        QCOMPARE(c.table()->rowCount(), 2);
        // Two rows with an event box and a priority box each; more would mean that boxes of an
        // earlier decoding are still alive.
        QCOMPARE(c.table()->findChildren<QCheckBox *>().size(), 4);
        QVERIFY(c.box("bitN_2")->isChecked());
        QVERIFY(!c.box("bitN_4")->isChecked());
        QVERIFY(c.box("priorityBitN_4"));
        QVERIFY(!c.box("bitN_7"));   // no texts, no boxes
    }

    void masksReportedOnClose()
    {
        // Bit 5 is never shown: it keeps what the window gave.
        Calc c(QStringLiteral("0"), 0x20 | 0x4, 0x80000000u);
        QSignalSpy events(c.calc, SIGNAL(updateStatusMask(uint)));
        QSignalSpy priorities(c.calc, SIGNAL(updatePriorityMask(uint)));
        QSignalSpy destroyed(c.calc, SIGNAL(destroyed(QObject *)));
        c.calc->decryptStatus();
        QVERIFY(c.box("bitN_2")->isChecked());
        QVERIFY(c.box("priorityBitN_31")->isChecked());
        // The event mask starts as 0x24: this click clears bit 2 and the next sets bit 19, giving
        // 0x80020. The priority clicks set bit 0 and clear bit 31, turning 0x80000000 into 1.
        c.box("bitN_2")->click();
        c.box("bitN_19")->click();
        c.box("priorityBitN_0")->click();
        c.box("priorityBitN_31")->click();
        c.calc->decryptStatus();   // the edits survive a decoding
        QVERIFY(c.box("bitN_19")->isChecked());
        c.click("closeStatusCalcButton");
        QCOMPARE(events.size(), 1);
        QCOMPARE(events.at(0).at(0).toUInt(), 0x20u | (1u << 19));
        QCOMPARE(priorities.size(), 1);
        QCOMPARE(priorities.at(0).at(0).toUInt(), 0x1u);
        // The masks must be reported by the time click() returns, but the destruction may come
        // later, so the event loop is run until the pointer is null.
        QTRY_VERIFY(!c.calc);
        QCOMPARE(destroyed.size(), 1);
    }

    void otherClosesReportNothing_data()
    {
        QTest::addColumn<bool>("escape");
        QTest::newRow("window close") << false;
        QTest::newRow("escape") << true;
    }
    void otherClosesReportNothing()
    {
        QFETCH(bool, escape);
        Calc c(QStringLiteral("0"), 0x4);
        c.calc->show();
        c.calc->decryptStatus();
        // Makes the event mask differ from the one passed in, so there is a change that the close
        // could have reported.
        c.box("bitN_2")->click();
        QSignalSpy events(c.calc, SIGNAL(updateStatusMask(uint)));
        QSignalSpy priorities(c.calc, SIGNAL(updatePriorityMask(uint)));
        if (escape)
            QTest::keyClick(c.calc, Qt::Key_Escape);
        else
            c.calc->close();
        QTRY_VERIFY(!c.calc);   // destroyed, so the window can open the next one
        QCOMPARE(events.size() + priorities.size(), 0);
    }

    void refreshTakesTheWindowsWord()
    {
        Calc c(QStringLiteral("00000000"));
        // Leaves hexadecimal first, so that the check after the refresh proves a real switch back.
        c.calc->findChild<QRadioButton *>("decRadioButton")->click();
        QCOMPARE(qobject_cast<const QRegularExpressionValidator *>(c.code()->validator())->regularExpression().pattern(),
                 QStringLiteral("^[0-9]{0,10}"));
        // Answers from inside the signal, as the button is being clicked, so the new word is
        // already decoded when click() returns and no waiting is needed.
        QObject::connect(c.calc.data(), &StatusCalc::getStatusCode, c.calc.data(),
                         [&c] { c.calc->updateStatusCode(QStringLiteral("80000001")); });
        c.click("refreshStatusButton");
        QVERIFY(c.calc->findChild<QRadioButton *>("hexRadioButton")->isChecked());
        QCOMPARE(c.code()->text(), QStringLiteral("80000001"));
        QCOMPARE(qobject_cast<const QRegularExpressionValidator *>(c.code()->validator())->regularExpression().pattern(),
                 QStringLiteral("^[a-fA-F0-9]{0,8}"));
        // 0x80000001 sets the lowest and the highest shown bit, which are the first and the last
        // row.
        QCOMPARE(c.column(1).first(), QStringLiteral("Движение"));
        QCOMPARE(c.column(1).last(), QStringLiteral("1"));

        // An empty word decodes the code already in the field again.
        c.code()->setText("0");
        c.calc->updateStatusCode(QString());
        QCOMPARE(c.column(1).first(), QStringLiteral("Стоянка"));
    }

    void unsupportedBitsAreNotListed()
    {
        Calc c(QStringLiteral("FFFFFFFF"), 0, 0, 0);
        c.calc->decryptStatus();
        QCOMPARE(c.table()->rowCount(), 0);
        Calc unanswered(QStringLiteral("FFFFFFFF"));
        // Without a receiver the signal returns an empty map, so no row appears even though the
        // mask allows the bits.
        QObject::disconnect(unanswered.calc.data(), &StatusCalc::getStatusBits, nullptr, nullptr);
        unanswered.calc->decryptStatus();
        QCOMPARE(unanswered.table()->rowCount(), 0);
    }

    void dragFromTheTitleOnly()
    {
        Calc c(QStringLiteral("0"));
        c.calc->move(100, 100);
        c.calc->show();
        c.calc->decryptStatus();
        auto *title = c.calc->findChild<QWidget *>("statusCalcTitleLabel");
        QTest::mousePress(title, Qt::LeftButton, {}, QPoint(10, 5));
        // A move event has no button of its own; the held left button is passed in the buttons
        // argument. The event goes to the dialog, so its point is in dialog coordinates.
        QMouseEvent move(QEvent::MouseMove, QPoint(31, 26), c.calc->mapToGlobal(QPoint(31, 26)), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(c.calc, &move);
        // The point (10, 5) on the label is (11, 6) in the dialog, so moving to (31, 26) shifts
        // the window by (20, 20), from (100, 100) to (120, 120).
        QCOMPARE(c.calc->pos(), QPoint(120, 120));
        QCOMPARE(c.calc->size(), QSize(500, 500));
        QTest::mouseRelease(title, Qt::LeftButton, {}, QPoint(10, 5));

        const QPoint before = c.calc->pos();
        QTest::mousePress(c.table()->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
        QApplication::sendEvent(c.calc, &move);
        // The same event still has the local point (31, 26), which is (20, 20) away from the
        // title's anchor, so the window moves by that much again. A press on the table that set a
        // new anchor would give another offset.
        QCOMPARE(c.calc->pos(), before + QPoint(20, 20));   // still the title's anchor, not the table's
    }
};

// The class with Q_OBJECT is defined in this source file, so its generated moc code has to be
// included below.
QTEST_MAIN(TstStatusCalc)
#include "tst_statuscalc.moc"
