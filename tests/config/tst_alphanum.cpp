/*
 * Checks a natural order for version-like texts, in which a run of digits counts as one number and
 * 1.2.10 comes after 1.2.9. The comparison rows give a pair of texts and the expected sign, and
 * each pair goes through both the three-way comparison and the less-than test, which must agree.
 * The sorting rows then apply the same order to whole lists, including texts that count as equal.
 * The rows share no state, so their order does not matter.
 */
#include "config/alphanum.h"

#include <QtTest>

class TestAlphaNum : public QObject
{
    Q_OBJECT
private slots:
    void compare_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<int>("sign");

        QTest::newRow("both empty") << "" << "" << 0;
        QTest::newRow("empty first") << "" << "1" << -1;
        QTest::newRow("empty second") << "a" << "" << 1;
        QTest::newRow("equal versions") << "1.2.10" << "1.2.10" << 0;
        QTest::newRow("build 10 after 9") << "1.2.10" << "1.2.9" << 1;
        QTest::newRow("build 9 before 10") << "1.2.9" << "1.2.10" << -1;
        QTest::newRow("minor 10 after 9") << "1.10" << "1.9" << 1;
        QTest::newRow("major wins") << "2.0" << "1.99" << 1;
        QTest::newRow("shorter first") << "1.2" << "1.2.0" << -1;
        QTest::newRow("1.2.1 before 1.2.10") << "1.2.1" << "1.2.10" << -1;
        QTest::newRow("digit before letter") << "1a" << "a" << -1;
        QTest::newRow("digit before letter later") << "ab2" << "abx" << -1;
        QTest::newRow("upper before lower") << "B" << "a" << -1;
        // Leading zeros are not simply dropped: 1.5 comes after 01.5, while 12 comes before 012.
        QTest::newRow("leading zero resumes on dot") << "1.5" << "01.5" << 1;
        QTest::newRow("leading zero longer text") << "12" << "012" << -1;
        QTest::newRow("leading zeros then letter") << "0012x" << "12" << 1;
        // The Arabic-Indic digit counts by its value and equals 1. Superscript two is taken as an
        // ordinary character, so it comes after the digit 2.
        QTest::newRow("arabic-indic one equals one") << QString(QChar(0x0661)) << "1" << 0;
        QTest::newRow("superscript is not a digit") << QString(QChar(0x00B2)) << "2" << 1;
        // 3000000000 - 1 does not fit a signed 32-bit int; cut down to one it would turn negative
        // and reverse the order.
        QTest::newRow("difference beyond 32 bits") << "3000000000" << "1" << 1;
        QTest::newRow("difference beyond 32 bits, reversed") << "1" << "3000000000" << -1;
        QTest::newRow("huge runs keep an order") << "99999999999999999999999" << "1" << 1;
        QTest::newRow("placeholder after real") << "255.255.255" << "2.0.1" << 1;
    }

    void compare()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(int, sign);
        const int r = AlphaNum::compare(a, b);
        // The size of the result carries no promise, so it is reduced to its sign: a result of 5
        // gives 1 - 0 = 1.
        QCOMPARE((r > 0) - (r < 0), sign);
        QCOMPARE(AlphaNum::lessThan(a, b), sign < 0);
    }

    void sort_data()
    {
        QTest::addColumn<QStringList>("input");
        QTest::addColumn<QStringList>("expected");

        QTest::newRow("empty") << QStringList() << QStringList();
        QTest::newRow("single") << QStringList{"x"} << QStringList{"x"};
        QTest::newRow("versions") << QStringList{"1.10", "1.9", "1.2"} << QStringList{"1.2", "1.9", "1.10"};
        QTest::newRow("empties first") << QStringList{"1.2.9", "", "1.2.10", ""}
                                       << QStringList{"", "", "1.2.9", "1.2.10"};
        // Equal under the ordering, so they keep their input order.
        QTest::newRow("stable") << QStringList{"b", QString(QChar(0x0661)), "1", "a"}
                                << QStringList{QString(QChar(0x0661)), "1", "a", "b"};
        QTest::newRow("catalogue bounds") << QStringList{"1.2.1", "1.2.9", "1.2.10", "1.9.99", "2.0.1", ""}
                                          << QStringList{"", "1.2.1", "1.2.9", "1.2.10", "1.9.99", "2.0.1"};
    }

    void sort()
    {
        QFETCH(QStringList, input);
        QFETCH(QStringList, expected);
        QCOMPARE(AlphaNum::sort(input), expected);
    }
};

QTEST_GUILESS_MAIN(TestAlphaNum)
#include "tst_alphanum.moc"
