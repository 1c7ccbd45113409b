// The calibration wizard window: its views, the sensor values, the
// auto-continuation countdown and its range, the three buttons and the drag.
#include "calibration/waitnextcalibrationform.h"
#include "platform/timerscale.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

class TstWaitNextCalibrationForm : public QObject
{
    Q_OBJECT
private:
    WaitNextCalibrationForm *form = nullptr;

    // Finds a child by its object name and gives null when none has it, so these tests depend on
    // the names set in the form.
    QLabel *label(const char *name) const { return form->findChild<QLabel *>(name); }
    QPushButton *button(const char *name) const { return form->findChild<QPushButton *>(name); }
    // Calls the countdown slot directly, one call for one second. The name is looked up at run
    // time, so a renamed slot shows as a failed QVERIFY and not as a build error.
    void tick(int count)
    {
        for (int i = 0; i < count; ++i)
            QVERIFY(QMetaObject::invokeMethod(form, "nextTimeout"));
    }

private slots:
    void init() { form = new WaitNextCalibrationForm; }
    void cleanup()
    {
        delete form;
        // The scale is shared by the whole process, and countdownRunsOnItsTimer() shortens it, so
        // it is put back for the next test.
        Platform::setTimerScale(1.0);
    }

    // Walks one form through the views of a run: hidden, fixing, waiting for stable readings,
    // confirmed, waiting for the next spill. The order matters, since each view has to undo what
    // the one before it showed.
    void views()
    {
        QVERIFY(!form->isVisible());
        QVERIFY(form->windowFlags() & Qt::FramelessWindowHint);
        QCOMPARE(form->size(), QSize(408, 170));
        QCOMPARE(label("securityFlagsFormTitleLabel")->text(), QStringLiteral("    Состояние мастера тарирования"));

        form->startCalibration(false);
        QVERIFY(form->isVisible());
        // isHidden() is the state of the button itself and does not depend on its window being on
        // screen.
        QVERIFY(button("nextButton")->isHidden());
        QVERIFY(button("editButton")->isHidden());
        QVERIFY(button("closeWaitCalibrationFormButton")->isHidden());
        QVERIFY(!button("stopCalibration")->isHidden());
        QCOMPARE(label("msgLabel")->text(), QStringLiteral("Фиксирование показаний датчика уровня топлива..."));
        QVERIFY(!label("animationLabel")->pixmap(Qt::ReturnByValue).isNull());

        form->startCalibration(true);
        QCOMPARE(label("msgLabel")->text(), QStringLiteral("Ожидание стабилизации показаний датчика уровня топлива..."));

        form->setFlsValueAndState(QString(), QStringLiteral("512"), QStringLiteral(":/pict/svg/red_booble_large.svg"));
        QCOMPARE(label("fls1Value")->text(), QStringLiteral("-"));
        QCOMPARE(label("fls2Value")->text(), QStringLiteral("512"));

        form->levelStableOk(QStringLiteral("50"), QStringLiteral("612"));
        QVERIFY(!button("nextButton")->isHidden());
        QVERIFY(!button("editButton")->isHidden());
        // The confirmation takes the animation away, so the label has no picture left.
        QVERIFY(label("animationLabel")->pixmap(Qt::ReturnByValue).isNull());
        QCOMPARE(label("msgLabel")->text(),
                 QStringLiteral("Пролито 50 л, показание ДУТ 612\nЕсли объём пролива совпадает с фактическим нажмине "
                                "кнопку \"Продолжить\", для изменения значения пролива нажмите кнопку \"Изменить\""));
        form->levelMultiStableOk(QStringLiteral("10"), QStringLiteral("1"), QStringLiteral("2"));
        // The number of a sensor comes before its reading: "1 1" is sensor 1 at 1, "2 2" is sensor
        // 2 at 2.
        QVERIFY(label("msgLabel")->text().startsWith(QStringLiteral("Пролито 10 л, показание ДУТ 1 1 показание ДУТ 2 2\n")));

        form->hide();
        form->waitNextSpill();
        QVERIFY(form->isVisible());
        QVERIFY(button("nextButton")->isHidden());
        QCOMPARE(label("msgLabel")->text(), QStringLiteral("Ожидание начала следующено пролива..."));
    }

    // The delay is kept to 1 ... 30 minutes: 0 would count an hour, 60 and
    // more never end.
    void countdown_data()
    {
        QTest::addColumn<QString>("delay");
        QTest::addColumn<int>("minutes");
        QTest::addColumn<QString>("afterOneTick");
        QTest::newRow("5 minutes") << "5" << 5 << "Продолжить (04:59)";
        QTest::newRow("zero") << "0" << 1 << "Продолжить (00:59)";
        QTest::newRow("not a number") << "x" << 1 << "Продолжить (00:59)";
        QTest::newRow("above the range") << "99" << 30 << "Продолжить (29:59)";
    }
    void countdown()
    {
        QFETCH(QString, delay);
        QFETCH(int, minutes);
        form->setAutoContinuationParams(true, delay);
        QCOMPARE(form->autoContinuationMinutes(), minutes);
        QSignalSpy next(form, &WaitNextCalibrationForm::nextCalibration);
        form->levelStableOk(QStringLiteral("50"), QStringLiteral("612"));
        tick(1);
        QTEST(button("nextButton")->text(), "afterOneTick");
        // Together with the tick above this stops one short of the end: for 5 minutes 1 + 298 =
        // 299 of 300. The window must still be open, and the next tick closes it and sends
        // nextCalibration once.
        tick(minutes * 60 - 2);
        QVERIFY(form->isVisible());
        QCOMPARE(next.size(), 0);
        tick(1);
        QCOMPARE(button("nextButton")->text(), QStringLiteral("Продолжить (00:00)"));
        QVERIFY(!form->isVisible());
        QCOMPARE(next.size(), 1);
    }

    void countdownRunsOnItsTimer()
    {
        Platform::setTimerScale(0.001);
        form->setAutoContinuationParams(true, QStringLiteral("1"));
        QSignalSpy next(form, &WaitNextCalibrationForm::nextCalibration);
        form->levelStableOk(QStringLiteral("50"), QStringLiteral("612"));
        // wait() runs the event loop that the timer needs. The 20000 ms are just an upper limit;
        // at a scale of 0.001 the 60 ticks of the minute take far less.
        QVERIFY(next.wait(20000));
        QCOMPARE(next.size(), 1);
        QVERIFY(!form->isVisible());
    }

    void withoutAutoContinuationTheConfirmationWaits()
    {
        form->setAutoContinuationParams(false, QStringLiteral("5"));
        form->levelStableOk(QStringLiteral("50"), QStringLiteral("612"));
        QCOMPARE(button("nextButton")->text(), QStringLiteral("Продолжить"));
        // Without a name findChild takes the first QTimer it meets in the form, which these tests
        // take to be that of the countdown.
        QVERIFY(!form->findChild<QTimer *>()->isActive());
    }

    void buttons_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("signalIndex");   // next, edit, stop
        QTest::newRow("continue") << "nextButton" << 0;
        QTest::newRow("edit") << "editButton" << 1;
        QTest::newRow("stop") << "stopCalibration" << 2;
    }
    // A button must close the window, stop the countdown and send its own signal alone.
    // signalIndex picks that signal, and the sum of the three counts shows that the other two
    // stayed silent.
    void buttons()
    {
        QFETCH(QString, name);
        QFETCH(int, signalIndex);
        QSignalSpy next(form, &WaitNextCalibrationForm::nextCalibration);
        QSignalSpy edit(form, &WaitNextCalibrationForm::editCalibration);
        QSignalSpy stop(form, &WaitNextCalibrationForm::stopCalibration);
        form->setAutoContinuationParams(true, QStringLiteral("5"));
        form->levelStableOk(QStringLiteral("50"), QStringLiteral("612"));
        tick(10);
        form->findChild<QPushButton *>(name)->click();
        QVERIFY(!form->isVisible());
        QCOMPARE((QList<int>{next.size(), edit.size(), stop.size()}).at(signalIndex), 1);
        QCOMPARE(next.size() + edit.size() + stop.size(), 1);
        QVERIFY(!form->findChild<QTimer *>()->isActive());
        // The next confirmation counts from the full delay again.
        form->levelStableOk(QStringLiteral("60"), QStringLiteral("700"));
        tick(1);
        // Ten ticks had brought the old count to 04:50, so a countdown that went on from there
        // would show 04:49.
        QCOMPARE(button("nextButton")->text(), QStringLiteral("Продолжить (04:59)"));
    }

    void dragMovesTheWindowButNotFromAButton()
    {
        form->startCalibration(false);
        const QPoint start = form->pos();
        QWidget *message = label("msgLabel");
        QTest::mousePress(message, Qt::LeftButton, {}, QPoint(5, 5));
        // A move from (5, 5) to (25, 15) with the left button held has to shift the window by (20,
        // 10). The first button is NoButton, since a move event names just the buttons being held.
        QMouseEvent move(QEvent::MouseMove, QPoint(25, 15), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(message, &move);
        QCOMPARE(form->pos(), start + QPoint(20, 10));
        QCOMPARE(form->size(), QSize(408, 170));

        const QPoint before = form->pos();
        // A press on a button belongs to the button, so the move after it must leave the window
        // where the first drag put it.
        QTest::mousePress(button("stopCalibration"), Qt::LeftButton, {}, QPoint(2, 2));
        QMouseEvent buttonMove(QEvent::MouseMove, QPoint(40, 40), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(button("stopCalibration"), &buttonMove);
        QCOMPARE(form->pos(), before);
    }
};

// Widgets need a QApplication, which the guiless main of the other tests does not create.
QTEST_MAIN(TstWaitNextCalibrationForm)
#include "tst_waitnextcalibrationform.moc"
