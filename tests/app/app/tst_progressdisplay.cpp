#include "app/form/mainform.h"
#include "app/progressdisplay.h"

#include <QEvent>
#include <QImage>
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

    // A bar that paints alone must cover its whole rectangle, or what was
    // there before would show through: drawn over magenta, none may be left,
    // with the window's own sheet, in every state the window puts it in.
    void barAlonePaintsItsWholeRectangle_data()
    {
        QTest::addColumn<int>("maximum");
        QTest::addColumn<int>("value");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("empty") << 1000 << 0 << true;
        QTest::newRow("partly") << 1000 << 480 << true;
        QTest::newRow("full") << 1000 << 1000 << true;
        QTest::newRow("busy") << 0 << 0 << true;
        QTest::newRow("disabled") << 1000 << 480 << false;
    }

    void barAlonePaintsItsWholeRectangle()
    {
        QFETCH(int, maximum);
        QFETCH(int, value);
        QFETCH(bool, enabled);
        QWidget window;
        window.setStyleSheet(MainForm::styleSheet());
        auto *bar = new QProgressBar(&window);
        bar->setObjectName(QStringLiteral("progressBar"));
        bar->setTextVisible(false);
        bar->setGeometry(0, 0, 712, 16);
        ProgressDisplay::paintAlone(bar);
        window.resize(760, 40);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The sheet's polish clears the flag; the bar has set it again.
        QTRY_VERIFY(bar->testAttribute(Qt::WA_OpaquePaintEvent));

        bar->setRange(0, maximum);
        bar->setValue(value);
        bar->setEnabled(enabled);
        QImage image(bar->size(), QImage::Format_ARGB32);
        image.fill(Qt::magenta);
        bar->render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
        const QRgb magenta = QColor(Qt::magenta).rgb();
        int left = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                left += image.pixel(x, y) == magenta;
        QCOMPARE(left, 0);
        QVERIFY(bar->testAttribute(Qt::WA_OpaquePaintEvent));
    }
};

QTEST_MAIN(TestProgressDisplay)
#include "tst_progressdisplay.moc"
