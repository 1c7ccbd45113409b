/*
 * Feeds hexadecimal flag words to the machine state viewer and checks which lamps light. A lamp is
 * a label named after its word and bit, such as can7_31, and its state is told by comparing the
 * picture it shows with the on and off pictures of that name. The three words enter through
 * separate update methods and drive separate lamp groups, each in a group box whose title quotes
 * the word. The helpers before the class reduce a group to a sorted list of lit lamp names, which
 * the tests compare.
 */
#include "dialogs/securityflagsform.h"
#include "dialogtestutil.h"

#include <QGroupBox>
#include <QPixmapCache>
#include <QPointer>
#include <QSignalSpy>

namespace {
// A lamp's object name is also the stem of its picture: can7_5 gives can7_5_on.png or
// can7_5_off.png. Renaming a label without its pictures would break isLit().
QString lampPath(const QString &name, bool lit)
{
    return QStringLiteral(":/pict/can_log_pict/") + name + (lit ? "_on.png" : "_off.png");
}

bool isLit(QLabel *lamp)
{
    const QImage shown = lamp->pixmap(Qt::ReturnByValue).toImage();
    // QImage equality compares pixels, so a separately loaded copy of the picture matches. A lamp
    // that shows neither picture is named in a warning and counts as dark.
    if (shown == QPixmap(lampPath(lamp->objectName(), true)).toImage())
        return true;
    if (shown != QPixmap(lampPath(lamp->objectName(), false)).toImage())
        qWarning() << lamp->objectName() << "shows neither of its pictures";
    return false;
}

// The lit lamps of one group (label name prefix), in grid order.
QStringList litLamps(QDialog *viewer, const QString &prefix)
{
    QStringList lit;
    for (QLabel *lamp : viewer->findChildren<QLabel *>(QRegularExpression("^" + prefix + "\\d"))) {
        if (isLit(lamp))
            lit << lamp->objectName();
    }
    // Plain string order, in which can7_31 comes before can7_5. An expected list has to be in the
    // same order.
    lit.sort();
    return lit;
}

void update(SecurityFlagsForm *viewer, const QString &word, const QString &text)
{
    if (word == "S")
        viewer->updateSflags(text);
    else if (word == "P")
        viewer->updatePflags(text);
    else
        viewer->updateWAflags(text);
}
} // namespace

class TstSecurityFlagsForm : public QObject
{
    Q_OBJECT
private slots:
    void startsWithEveryLampOff()
    {
        QWidget parent;
        auto *viewer = new SecurityFlagsForm(&parent);
        checkFrame(viewer, "SecurityFlagsForm", QSize(713, 470), Qt::NonModal, "canlogFlagsFormTitleWidget",
                   "closeSecurityFlagsFormButton", "securityFlagsFormTitleLabel", QStringLiteral("Состояние техники"),
                   -1, false);
        const QList<QLabel *> lamps = viewer->findChildren<QLabel *>(QRegularExpression("^can\\d+_"));
        // The total agrees with the rows of flagWordsLightLamps_data(): 15 bit lamps and 5 event
        // lamps for S, 28 for P (32 bits less 4 without lamps) and 55 for WA (64 less 9).
        QCOMPARE(lamps.size(), 103);
        for (QLabel *lamp : lamps) {
            QVERIFY2(!isLit(lamp), qPrintable(lamp->objectName()));
            QVERIFY2(!lamp->toolTip().isEmpty(), qPrintable(lamp->objectName()));
            QCOMPARE(lamp->pixmap(Qt::ReturnByValue).size(), QSize(40, 40));
        }
        QCOMPARE(viewer->findChild<QLabel *>("can6_16_7")->toolTip(), QStringLiteral("CAN-модуль вошел в режим «sleep»"));
        QCOMPARE(viewer->findChild<QLabel *>("can17_44")->toolTip(), QStringLiteral("Мойка высокого давления (Kерхер)"));
        QCOMPARE(viewer->findChild<QGroupBox *>("pFlagsGroupBox")->title(), QStringLiteral("Koнтроллеры аварий:"));
        // can6_2 stands left of can6_1 in the first row.
        viewer->show();
        QVERIFY(viewer->findChild<QLabel *>("can6_2")->x() < viewer->findChild<QLabel *>("can6_1")->x());
    }

    // Bit n of a word lights the lamp numbered n, except that bits 16 to 18 of S together form one
    // event code. A text that is empty, not hexadecimal or too long darkens the whole group. The
    // title still quotes a bad text unchanged after 0x; an empty one leaves the title bare.
    void flagWordsLightLamps_data()
    {
        QTest::addColumn<QString>("word");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("lit");
        QTest::addColumn<QString>("title");
        QTest::newRow("S empty") << "S" << "" << QStringList() << "Охранная система:";
        QTest::newRow("S reset") << "S" << "00000000" << QStringList() << "Охранная система (0x00000000):";
        QTest::newRow("S ignition") << "S" << "1" << QStringList{"can6_0"} << "Охранная система (0x1):";
        // 0xab is 1010 1011, bits 0, 1, 3, 5 and 7; bit 7 has no lamp, so four light.
        QTest::newRow("S lower case") << "S" << "ab" << QStringList{"can6_0", "can6_1", "can6_3", "can6_5"}
                                      << "Охранная система (0xab):";
        QTest::newRow("S upper case") << "S" << "AB" << QStringList{"can6_0", "can6_1", "can6_3", "can6_5"}
                                      << "Охранная система (0xAB):";
        // 0x8000 is bit 15. A leading 0x is accepted in the text, and the title puts its own in
        // front of it.
        QTest::newRow("S with 0x") << "S" << "0x8000" << QStringList{"can6_15"} << "Охранная система (0x0x8000):";
        QTest::newRow("S event 1") << "S" << "00010000" << QStringList{"can6_16_1"} << "Охранная система (0x00010000):";
        QTest::newRow("S event 4") << "S" << "00040000" << QStringList{"can6_16_4"} << "Охранная система (0x00040000):";
        // The low half 0x4001 is bits 0 and 14; bits 16 to 18 hold 7, which lights can6_16_7 alone
        // rather than three lamps.
        QTest::newRow("S event 7 and bits") << "S" << "00074001" << QStringList{"can6_0", "can6_14", "can6_16_7"}
                                            << "Охранная система (0x00074001):";
        // Bits 7 and 19 to 31 are set while the event code is 0, so nothing lights.
        QTest::newRow("S bits without lamps") << "S" << "FFF80080" << QStringList() << "Охранная система (0xFFF80080):";
        QTest::newRow("S not hexadecimal") << "S" << "1G" << QStringList() << "Охранная система (0x1G):";
        // Nine digits exceed 32 bits. The word is refused, not cut down to 1, which would light
        // can6_0.
        QTest::newRow("S nine digits") << "S" << "100000001" << QStringList() << "Охранная система (0x100000001):";
        QTest::newRow("P first and last") << "P" << "80000001" << QStringList{"can7_0", "can7_31"}
                                          << "Koнтроллеры аварий (0x80000001):";
        QTest::newRow("P bits without lamps") << "P" << "208000C0" << QStringList() << "Koнтроллеры аварий (0x208000C0):";
        QTest::newRow("P empty") << "P" << "" << QStringList() << "Koнтроллеры аварий:";
        QTest::newRow("WA first and last") << "WA" << "4000000000000001" << QStringList{"can17_0", "can17_62"}
                                           << "Состояние сельхозтехники (0x4000000000000001):";
        // 2 in the upper half is bit 32 + 1 = 33, so the word has to be handled as 64 bits
        // throughout.
        QTest::newRow("WA upper half") << "WA" << "0000000200000000" << QStringList{"can17_33"}
                                       << "Состояние сельхозтехники (0x0000000200000000):";
        // Bits 4 to 7, 30 to 32, 47 and 63.
        QTest::newRow("WA bits without lamps") << "WA" << "80008001C00000F0" << QStringList()
                                               << "Состояние сельхозтехники (0x80008001C00000F0):";
        QTest::newRow("WA seventeen digits") << "WA" << "10000000000000001" << QStringList()
                                             << "Состояние сельхозтехники (0x10000000000000001):";
    }
    void flagWordsLightLamps()
    {
        QFETCH(QString, word);
        QFETCH(QString, text);
        QFETCH(QStringList, lit);
        QFETCH(QString, title);
        QWidget parent;
        auto *viewer = new SecurityFlagsForm(&parent);
        const QString prefix = word == "S" ? "can6_" : word == "P" ? "can7_" : "can17_";
        const QString box = word == "S" ? "sFlagsGroupBox" : word == "P" ? "pFlagsGroupBox" : "waFlagsGroupBox";
        // Everything lit first, so that a lamp the word leaves alone would show.
        update(viewer, word, word == "WA" ? "7FFF7FFFFFFFFFFF" : "FFFFFFFF");
        // The S bit lamps go dark here and event 7 lights; for S rows the next call replaces 7 by
        // 1. A row with code 0 or another event thus shows that the old event lamp goes out.
        viewer->updateSflags("00070000");
        if (word == "S")
            viewer->updateSflags("00010000");   // the last event before the word under test
        update(viewer, word, text);
        lit.sort();
        QCOMPARE(litLamps(viewer, prefix), lit);
        QCOMPARE(viewer->findChild<QGroupBox *>(box)->title(), title);
    }

    // Codes 5 and 6 are no events: the event lamps keep what they show.
    void eventCodesFiveAndSixKeepTheLamps()
    {
        QWidget parent;
        auto *viewer = new SecurityFlagsForm(&parent);
        viewer->updateSflags("00030000");
        // Code 5 together with bit 0: the bit lamp follows the new word while can6_16_3 stays from
        // the word before. It takes code 0, at the end, to clear the event lamp.
        viewer->updateSflags("00050001");
        QCOMPARE(litLamps(viewer, "can6_"), (QStringList{"can6_0", "can6_16_3"}));
        viewer->updateSflags("00060000");
        QCOMPARE(litLamps(viewer, "can6_"), QStringList{"can6_16_3"});
        viewer->updateSflags("00000000");
        QCOMPARE(litLamps(viewer, "can6_"), QStringList());
    }

    // The pictures come from the viewer, not from a fresh load on each update.
    void picturesLoadedOnce()
    {
        QWidget parent;
        auto *viewer = new SecurityFlagsForm(&parent);
        auto *lamp = viewer->findChild<QLabel *>("can7_5");
        // 0x20 is bit 5, the lamp looked up above. cacheKey() identifies a pixmap's data, so once
        // the global cache is cleared, a picture loaded anew would have another key.
        viewer->updatePflags("20");
        const qint64 lit = lamp->pixmap(Qt::ReturnByValue).cacheKey();
        viewer->updatePflags("0");
        const qint64 dark = lamp->pixmap(Qt::ReturnByValue).cacheKey();
        QPixmapCache::clear();
        viewer->updatePflags("20");
        QCOMPARE(lamp->pixmap(Qt::ReturnByValue).cacheKey(), lit);
        viewer->updatePflags("0");
        QCOMPARE(lamp->pixmap(Qt::ReturnByValue).cacheKey(), dark);
    }

    // Closing must destroy the viewer, not just hide it. The local parent would free it too, but
    // only after the check.
    void closingDestroys_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("close button") << "closeSecurityFlagsFormButton";
        QTest::newRow("escape") << "escape";
    }
    void closingDestroys()
    {
        QFETCH(QString, how);
        QWidget parent;
        QPointer<SecurityFlagsForm> viewer = new SecurityFlagsForm(&parent);
        viewer->show();
        endWith(viewer, how);
        QTRY_VERIFY(!viewer);
    }
};

QTEST_MAIN(TstSecurityFlagsForm)
#include "tst_securityflagsform.moc"
