/*
 * Tests the window flags and mouse dragging of the dialog base class through a small subclass.
 * Mouse events are built by hand and sent straight to a widget, so the positions are exact and the
 * real pointer plays no part. Dragging measures from the point of the last left press, and a press
 * on a child button must not start it.
 */
#include "dialogs/dialogframe.h"

#include <QMouseEvent>
#include <QPushButton>
#include <QtTest>

namespace {
// A 200 by 100 dialog with dragging switched on and one button at its top edge, which the dialog
// owns as its child.
class MovableDialog : public DialogFrame
{
public:
    explicit MovableDialog(QWidget *parent, Frame frame = Frame::Frameless) : DialogFrame(parent, frame)
    {
        resize(200, 100);
        finishFrame();
        setDraggable(true);
        button = new QPushButton(this);
        button->setGeometry(150, 0, 22, 22);
    }
    QPushButton *button;
};

// `button` is the one that caused the event and `held` those down during it, so a move passes
// NoButton with a held button. The global position is worked out when sending and so follows a
// dialog that has already moved.
void sendMouse(QWidget *target, QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons held)
{
    QMouseEvent event(type, pos, target->mapToGlobal(pos), button, held, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}
} // namespace

class TstDialogFrame : public QObject
{
    Q_OBJECT
private slots:
    void flags()
    {
        QWidget parent;
        MovableDialog frameless(&parent);
        // Comparing the masked flags requires both bits; a plain truth test would pass with one.
        QCOMPARE(frameless.windowFlags() & (Qt::Window | Qt::FramelessWindowHint),
                 Qt::Window | Qt::FramelessWindowHint);
        QVERIFY(!(frameless.windowFlags() & Qt::WindowContextHelpButtonHint));
        MovableDialog framed(&parent, DialogFrame::Frame::Framed);
        QVERIFY(!(framed.windowFlags() & Qt::FramelessWindowHint));
        QVERIFY(!(framed.windowFlags() & Qt::WindowContextHelpButtonHint));
    }

    void dragKeepsSizeAndUsesLastLeftAnchor()
    {
        QWidget parent;
        MovableDialog dialog(&parent);
        dialog.move(100, 100);
        sendMouse(&dialog, QEvent::MouseButtonPress, QPoint(20, 10), Qt::LeftButton, Qt::LeftButton);
        sendMouse(&dialog, QEvent::MouseMove, QPoint(50, 30), Qt::NoButton, Qt::LeftButton);
        // The pointer went from (20, 10) to (50, 30), so the dialog shifts by (30, 20) from (100,
        // 100).
        QCOMPARE(dialog.pos(), QPoint(130, 120));
        QCOMPARE(dialog.size(), QSize(200, 100));

        // A right press keeps the anchor of the last left press.
        sendMouse(&dialog, QEvent::MouseButtonPress, QPoint(5, 5), Qt::RightButton, Qt::RightButton);
        sendMouse(&dialog, QEvent::MouseMove, QPoint(25, 10), Qt::NoButton, Qt::RightButton);
        // Measured from the old anchor (20, 10), the move to (25, 10) shifts by (5, 0). An anchor
        // at the right press (5, 5) would have given (150, 125).
        QCOMPARE(dialog.pos(), QPoint(135, 120));
    }

    void pressOnAButtonNeverMoves()
    {
        QWidget parent;
        MovableDialog dialog(&parent);
        dialog.move(100, 100);
        QTest::mousePress(dialog.button, Qt::LeftButton);
        // The point lies inside the 22 by 22 button, which takes both press and move, so neither
        // passes on to the dialog.
        sendMouse(dialog.button, QEvent::MouseMove, QPoint(15, 15), Qt::NoButton, Qt::LeftButton);
        QCOMPARE(dialog.pos(), QPoint(100, 100));
    }
};

QTEST_MAIN(TstDialogFrame)
#include "tst_dialogframe.moc"
