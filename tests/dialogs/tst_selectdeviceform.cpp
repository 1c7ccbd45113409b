/*
 * Plays a user with a mouse at the device list and checks what the dialog's opener hears. A choice
 * sends selectDeviceIndex() with the row number and no finished(); a cancel sends finished(0) and
 * no index. After either the dialog deletes itself, while the spies on its signals stay readable.
 * The last test drags the window by its title and follows the drag anchor through hand-made mouse
 * events.
 */
#include "dialogs/selectdeviceform.h"
#include "dialogtestutil.h"

#include <QListWidget>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>

namespace {
const QStringList devices = {"/dev/ttyACM0, S\\N: AVL00012345", "/dev/ttyACM1, S\\N: AVL00054321",
                             "/dev/ttyACM2, S\\N: AVL00099999"};

// visualItemRect() answers in viewport coordinates, so the clicks go to list->viewport(), not to
// the list. The tests show the form first, so that the rows are laid out.
QPoint rowCentre(QListWidget *list, int row)
{
    return list->visualItemRect(list->item(row)).center();
}

// Hands the event straight to the widget, with no window system in between. pos is local to w, and
// the global position follows from where w stands at the moment of the call; the drag test builds
// on that.
void sendMouse(QWidget *w, QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons held)
{
    QMouseEvent ev(type, pos, w->mapToGlobal(pos), button, held, Qt::NoModifier);
    QApplication::sendEvent(w, &ev);
}
} // namespace

class TstSelectDeviceForm : public QObject
{
    Q_OBJECT
private slots:
    void frameAndList()
    {
        QWidget parent;
        auto *form = new SelectDeviceForm(&parent, devices);
        checkFrame(form, "SelectDeviceForm", QSize(270, 357), Qt::ApplicationModal, "selectDeviceTitleWidget",
                   "closeSelectDeviceFormButton", "selectDeviceFormTitleLabel", QStringLiteral("Выбор терминала"));
        QVERIFY(form->isModal());
        auto *list = form->findChild<QListWidget *>("deviceList");
        QCOMPARE(list->count(), 3);
        for (int i = 0; i < devices.size(); ++i)
            QCOMPARE(list->item(i)->text(), devices.at(i));
        QVERIFY(!form->findChild<QPushButton *>("selectButton")->isEnabled());
    }

    void clickThenSelect_data()
    {
        QTest::addColumn<QList<int>>("clicks");
        QTest::addColumn<int>("chosen");
        QTest::newRow("first row") << QList<int>{0} << 0;
        QTest::newRow("last row") << QList<int>{2} << 2;
        // Two clicks on different rows: the later one, row 1, counts.
        QTest::newRow("changed mind") << QList<int>{2, 1} << 1;
    }
    void clickThenSelect()
    {
        QFETCH(QList<int>, clicks);
        QFETCH(int, chosen);
        QWidget parent;
        QPointer<SelectDeviceForm> form = new SelectDeviceForm(&parent, devices);
        form->show();
        auto *list = form->findChild<QListWidget *>("deviceList");
        auto *select = form->findChild<QPushButton *>("selectButton");
        QSignalSpy index(form, SIGNAL(selectDeviceIndex(int)));
        QSignalSpy finished(form, SIGNAL(finished(int)));
        for (int row : clicks)
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rowCentre(list, row));
        QCOMPARE(index.size(), 0);   // a click only selects
        QVERIFY(select->isEnabled());
        select->click();
        // The dialog still exists here, as its deletion waits for the event loop, so Escape can
        // reach it after the choice.
        QTest::keyClick(form, Qt::Key_Escape);   // already chosen: no cancel follows
        QCOMPARE(index.size(), 1);
        QCOMPARE(index.at(0).at(0).toInt(), chosen);
        QTRY_VERIFY(!form);
        // Counted after the dialog is gone, so that a finished() sent while closing would show;
        // the opener would take it for a cancel.
        QCOMPARE(finished.size(), 0);
    }

    void doubleClickChoosesAtOnce()
    {
        QWidget parent;
        QPointer<SelectDeviceForm> form = new SelectDeviceForm(&parent, devices);
        form->show();
        auto *list = form->findChild<QListWidget *>("deviceList");
        QSignalSpy index(form, SIGNAL(selectDeviceIndex(int)));
        // A real double click: press and release, then the double-click press.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rowCentre(list, 1));
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, rowCentre(list, 1));
        // One index in all: the first click only selects, and the double click must not report
        // twice.
        QCOMPARE(index.size(), 1);
        QCOMPARE(index.at(0).at(0).toInt(), 1);
        QTRY_VERIFY(!form);
    }

    // The opener learns of a cancel by finished(0) and forgets the dialog on destroyed().
    void cancelPaths_data()
    {
        QTest::addColumn<QString>("button");
        QTest::newRow("cancel") << "cancelButton";
        QTest::newRow("close") << "closeSelectDeviceFormButton";
        QTest::newRow("escape") << "escape";
    }
    void cancelPaths()
    {
        QFETCH(QString, button);
        QWidget parent;
        QPointer<SelectDeviceForm> form = new SelectDeviceForm(&parent, devices);
        form->show();
        auto *list = form->findChild<QListWidget *>("deviceList");
        // A row is selected before leaving, so the empty index spy shows that a cancel drops the
        // selection instead of reporting it.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rowCentre(list, 0));
        QSignalSpy index(form, SIGNAL(selectDeviceIndex(int)));
        QSignalSpy finished(form, SIGNAL(finished(int)));
        QSignalSpy destroyed(form, SIGNAL(destroyed(QObject*)));
        endWith(form, button);
        QCOMPARE(finished.size(), 1);
        QCOMPARE(finished.at(0).at(0).toInt(), 0);
        // The dialog is hidden at once and deleted later, which is why it can still be asked here.
        QVERIFY(!form->isVisible());
        QTRY_VERIFY(!form);
        QCOMPARE(destroyed.size(), 1);
        QCOMPARE(index.size(), 0);
    }

    void dragKeepsSizeAndIgnoresButtons()
    {
        QWidget parent;
        auto *form = new SelectDeviceForm(&parent, devices);
        form->move(100, 100);
        form->show();
        const QSize size = form->size();
        auto *titleLabel = form->findChild<QWidget *>("selectDeviceFormTitleLabel");

        // Press on the title label reaches the dialog: anchor (41, 11) in dialog coordinates.
        QTest::mousePress(titleLabel, Qt::LeftButton, {}, QPoint(40, 10));
        // The new position is the global mouse position less the anchor. With the window at (100,
        // 100) the mouse is at (161, 141), and taking off (41, 11) gives (120, 130).
        sendMouse(form, QEvent::MouseMove, QPoint(61, 41), Qt::NoButton, Qt::LeftButton);
        QCOMPARE(form->pos(), QPoint(120, 130));
        QCOMPARE(form->size(), size);
        QTest::mouseRelease(titleLabel, Qt::LeftButton, {}, QPoint(40, 10));

        // A right press does not move the anchor; a move then uses the last left one.
        sendMouse(form, QEvent::MouseButtonPress, QPoint(5, 200), Qt::RightButton, Qt::RightButton);
        // From (120, 130) the mouse is at (171, 151); less (41, 11) that is (130, 140). An anchor
        // moved to (5, 200) would put the window at (166, -49).
        sendMouse(form, QEvent::MouseMove, QPoint(51, 21), Qt::NoButton, Qt::RightButton);
        QCOMPARE(form->pos(), QPoint(130, 140));

        // Presses on buttons and on the list never start a drag or move the anchor.
        const QPoint before = form->pos();
        QTest::mousePress(form->findChild<QPushButton *>("closeSelectDeviceFormButton"), Qt::LeftButton, {},
                          QPoint(2, 2));
        QTest::mousePress(form->findChild<QListWidget *>("deviceList")->viewport(), Qt::LeftButton, {},
                          QPoint(3, 3));
        QCOMPARE(form->pos(), before);
        // Pointing at the anchor itself gives a move of zero, so any other anchor would show as a
        // shift.
        sendMouse(form, QEvent::MouseMove, QPoint(41, 11), Qt::NoButton, Qt::LeftButton);
        QCOMPARE(form->pos(), before);   // anchor still (41, 11)
        QCOMPARE(form->size(), size);
    }
};

QTEST_MAIN(TstSelectDeviceForm)
#include "tst_selectdeviceform.moc"
