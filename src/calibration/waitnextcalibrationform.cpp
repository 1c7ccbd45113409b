/*
 * Shows the operator the stage of a calibration run and reports the choice made there through one
 * of three signals. The run's calls pick a view, which is stored with its values so that the
 * message can be rebuilt in another language. A confirmation view brings up the buttons and, with
 * auto-continuation on, starts a countdown. A button click or the end of the countdown stops the
 * timer and hides the window before the signal goes out.
 */
#include "waitnextcalibrationform.h"
#include "ui_waitnextcalibrationform.h"

#include "platform/timerscale.h"

#include <QEvent>
#include <QPixmap>
#include <QTimer>

namespace {
const QString kBlue = QStringLiteral(":/pict/svg/blue_booble_large.svg");
constexpr int kTickMs = 1000;
} // namespace

WaitNextCalibrationForm::WaitNextCalibrationForm(QWidget *parent)
    : DialogFrame(parent, Frame::Frameless), ui(new Ui::WaitNextCalibrationForm)
{
    setDraggable(true);
    // setupUi also connects the on_..._clicked slots by object name, so renaming a button or its
    // slot on one side only loses the click without a compile error.
    ui->setupUi(this);
    finishFrame();

    ui->closeWaitCalibrationFormButton->hide();
    ui->editButton->hide();
    ui->nextButton->hide();
    ui->fls1Value->clear();
    ui->fls2Value->clear();
    ui->animationLabel->clear();

    nextTimer = new QTimer(this);
    connect(nextTimer, SIGNAL(timeout()), this, SLOT(nextTimeout()));
}

WaitNextCalibrationForm::~WaitNextCalibrationForm()
{
    delete ui;
}

void WaitNextCalibrationForm::setMessage(QString msg)
{
    view = View::Own;
    ui->msgLabel->setText(msg);
}

// The view and its values are stored before message() is called, because the text is built from
// them.
void WaitNextCalibrationForm::showView(View shown, const QStringList &values)
{
    view = shown;
    viewValues = values;
    QDialog::show();
    ui->msgLabel->setText(message());
}

QString WaitNextCalibrationForm::message() const
{
    const QString confirm = QLatin1Char('\n')
                            + tr("Если объём пролива совпадает с фактическим нажмине кнопку \"Продолжить\", "
                                 "для изменения значения пролива нажмите кнопку \"Изменить\"");
    // There is no default branch, so a compiler can warn about a view left out here. Values are
    // read with value(), which gives an empty text instead of failing when the list is short.
    switch (view) {
    case View::Settling:
        return tr("Ожидание стабилизации показаний датчика уровня топлива...");
    case View::Collecting:
        return tr("Фиксирование показаний датчика уровня топлива...");
    case View::NextSpill:
        return tr("Ожидание начала следующено пролива...");
    case View::Fixed:
        return tr("Пролито ") + viewValues.value(0) + tr(" л, показание ДУТ ") + viewValues.value(1) + confirm;
    case View::FixedTwo:
        return tr("Пролито ") + viewValues.value(0) + tr(" л, показание ДУТ 1 ") + viewValues.value(1)
               + tr(" показание ДУТ 2 ") + viewValues.value(2) + confirm;
    case View::Own:
        break;
    }
    return ui->msgLabel->text();
}

QString WaitNextCalibrationForm::nextText() const
{
    // Whether the timer runs decides the caption: idle gives the plain word, running adds the time
    // left, such as "(04:59)".
    if (!nextTimer->isActive())
        return tr("Продолжить");
    return tr("Продолжить (") + remainingTime.toString(QStringLiteral("mm:ss")) + QLatin1Char(')');
}

void WaitNextCalibrationForm::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange) {
        // retranslateUi puts the form's own texts back, so the message and the button caption have
        // to be set after it.
        ui->retranslateUi(this);
        ui->msgLabel->setText(message());
        ui->nextButton->setText(nextText());
    }
    DialogFrame::changeEvent(event);
}

void WaitNextCalibrationForm::startCalibration(bool firstFlag)
{
    ui->editButton->hide();
    ui->nextButton->hide();
    showView(firstFlag ? View::Settling : View::Collecting);
    // Only the collecting view sets the blue bubble; the settling view leaves the picture as it
    // was.
    if (!firstFlag)
        ui->animationLabel->setPixmap(QPixmap(kBlue));
}

void WaitNextCalibrationForm::waitNextSpill()
{
    ui->editButton->hide();
    ui->nextButton->hide();
    showView(View::NextSpill);
    ui->animationLabel->setPixmap(QPixmap(kBlue));
}

void WaitNextCalibrationForm::showConfirmation(View shown, const QStringList &values)
{
    showView(shown, values);
    ui->animationLabel->clear();
    ui->editButton->show();
    // The caption is set before the countdown starts, so from an idle timer it first appears
    // without a time; the first tick adds it.
    ui->nextButton->setText(nextText());
    ui->nextButton->show();
    if (autoContinuationEnable) {
        remainingTime = fullDelay();
        // Each tick takes one second off remainingTime whatever interval scaledMs returns, so a
        // delay of 5 minutes is always 300 ticks.
        nextTimer->start(Platform::scaledMs(kTickMs));
    }
}

void WaitNextCalibrationForm::levelStableOk(QString proliv, QString flsLevel)
{
    showConfirmation(View::Fixed, {proliv, flsLevel});
}

void WaitNextCalibrationForm::levelMultiStableOk(QString proliv, QString fls1Level, QString fls2Level)
{
    showConfirmation(View::FixedTwo, {proliv, fls1Level, fls2Level});
}

void WaitNextCalibrationForm::setFlsValueAndState(QString fls1Val, QString fls2Val, QString pict)
{
    ui->fls1Value->setText(fls1Val.isEmpty() ? QStringLiteral("-") : fls1Val);
    ui->fls2Value->setText(fls2Val.isEmpty() ? QStringLiteral("-") : fls2Val);
    ui->animationLabel->setPixmap(QPixmap(pict));
}

// A text that is not a whole number reads as 0 and so becomes 1 minute; "45" becomes 30. A
// countdown already running keeps its remaining time, and the new delay applies from the next one.
void WaitNextCalibrationForm::setAutoContinuationParams(bool _enable, QString _time)
{
    autoContinuationEnable = _enable;
    // A zero delay would count an hour and one past the hour would never end.
    autoContinuationTime = qBound(kMinDelayMinutes, _time.toInt(), kMaxDelayMinutes);
}

void WaitNextCalibrationForm::nextTimeout()
{
    remainingTime = remainingTime.addSecs(-1);
    ui->nextButton->setText(nextText());
    if (remainingTime.toString(QStringLiteral("mm:ss")) == QLatin1String("00:00")) {
        // The timer stops and the window hides before the signal, because a directly connected
        // slot may open the next view and start a new countdown, which a later stop or hide would
        // undo.
        nextTimer->stop();
        remainingTime = fullDelay();
        hide();
        emit nextCalibration();
    }
}

void WaitNextCalibrationForm::nextTimerStop()
{
    nextTimer->stop();
    remainingTime = fullDelay();
}

// Common ending of the three buttons. Stopping the timer first keeps the countdown from also
// sending nextCalibration after the operator has chosen to edit or stop.
void WaitNextCalibrationForm::endWith(void (WaitNextCalibrationForm::*signal)())
{
    nextTimerStop();
    hide();
    emit(this->*signal)();
}

void WaitNextCalibrationForm::on_nextButton_clicked()
{
    endWith(&WaitNextCalibrationForm::nextCalibration);
}

void WaitNextCalibrationForm::on_editButton_clicked()
{
    endWith(&WaitNextCalibrationForm::editCalibration);
}

void WaitNextCalibrationForm::on_stopCalibration_clicked()
{
    endWith(&WaitNextCalibrationForm::stopCalibration);
}
