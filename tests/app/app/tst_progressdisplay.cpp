#include "app/progressdisplay.h"

#include <QEvent>
#include <QProgressBar>
#include <QSignalSpy>
#include <QtTest>

namespace {
class PaintCounter : public QObject
{
public:
    int paints = 0;
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};
} // namespace

class TestProgressDisplay : public QObject
{
    Q_OBJECT
private slots:
    // The value and its signal are there at once; the paint follows from the
    // event loop, not from inside the call.
    void valueNowPaintLater()
    {
        QProgressBar bar;
        bar.setRange(0, 1000);
        bar.show();
        QVERIFY(QTest::qWaitForWindowExposed(&bar));
        PaintCounter counter;
        bar.installEventFilter(&counter);
        QSignalSpy changed(&bar, &QProgressBar::valueChanged);

        ProgressDisplay::setValue(&bar, 480);
        QCOMPARE(bar.value(), 480);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(counter.paints, 0);
        QVERIFY(bar.updatesEnabled());
        QTRY_VERIFY(counter.paints > 0);

        // Out of range is ignored as setValue() ignores it; the same value changes nothing.
        ProgressDisplay::setValue(&bar, 5000);
        ProgressDisplay::setValue(&bar, 480);
        QCOMPARE(bar.value(), 480);
        QCOMPARE(changed.count(), 1);
        QVERIFY(bar.updatesEnabled());
    }

    // A bar whose window holds its updates keeps them held.
    void heldUpdatesStayHeld()
    {
        QWidget parent;
        auto *bar = new QProgressBar(&parent);
        bar->setRange(0, 1000);
        parent.show();
        QVERIFY(QTest::qWaitForWindowExposed(&parent));
        parent.setUpdatesEnabled(false);
        ProgressDisplay::setValue(bar, 999);
        QCOMPARE(bar->value(), 999);
        QVERIFY(!bar->updatesEnabled());
        parent.setUpdatesEnabled(true);
        QVERIFY(bar->updatesEnabled());
    }
};

QTEST_MAIN(TestProgressDisplay)
#include "tst_progressdisplay.moc"
