#include "waitnextcalibrationform.h"
#include "ui_waitnextcalibrationform.h"

#include "platform/timerscale.h"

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
    ui->msgLabel->setText(msg);
}

void WaitNextCalibrationForm::startCalibration(bool firstFlag)
{
    ui->editButton->hide();
    ui->nextButton->hide();
    show();
    if (firstFlag) {
        ui->msgLabel->setText(tr("Ожидание стабилизации показаний датчика уровня топлива..."));
    } else {
        ui->msgLabel->setText(tr("Фиксирование показаний датчика уровня топлива..."));
        ui->animationLabel->setPixmap(QPixmap(kBlue));
    }
}

void WaitNextCalibrationForm::waitNextSpill()
{
    ui->editButton->hide();
    ui->nextButton->hide();
    show();
    ui->msgLabel->setText(tr("Ожидание начала следующено пролива..."));
    ui->animationLabel->setPixmap(QPixmap(kBlue));
}

void WaitNextCalibrationForm::showConfirmation(const QString &text)
{
    show();
    ui->animationLabel->clear();
    ui->msgLabel->setText(text + QLatin1Char('\n')
                          + tr("Если объём пролива совпадает с фактическим нажмине кнопку \"Продолжить\", "
                               "для изменения значения пролива нажмите кнопку \"Изменить\""));
    ui->editButton->show();
    ui->nextButton->setText(tr("Продолжить"));
    ui->nextButton->show();
    if (autoContinuationEnable) {
        remainingTime = fullDelay();
        nextTimer->start(Platform::scaledMs(kTickMs));
    }
}

void WaitNextCalibrationForm::levelStableOk(QString proliv, QString flsLevel)
{
    showConfirmation(tr("Пролито ") + proliv + tr(" л, показание ДУТ ") + flsLevel);
}

void WaitNextCalibrationForm::levelMultiStableOk(QString proliv, QString fls1Level, QString fls2Level)
{
    showConfirmation(tr("Пролито ") + proliv + tr(" л, показание ДУТ 1 ") + fls1Level + tr(" показание ДУТ 2 ")
                     + fls2Level);
}

void WaitNextCalibrationForm::setFlsValueAndState(QString fls1Val, QString fls2Val, QString pict)
{
    ui->fls1Value->setText(fls1Val.isEmpty() ? QStringLiteral("-") : fls1Val);
    ui->fls2Value->setText(fls2Val.isEmpty() ? QStringLiteral("-") : fls2Val);
    ui->animationLabel->setPixmap(QPixmap(pict));
}

void WaitNextCalibrationForm::setAutoContinuationParams(bool _enable, QString _time)
{
    autoContinuationEnable = _enable;
    // A zero delay would count an hour and one past the hour would never end.
    autoContinuationTime = qBound(kMinDelayMinutes, _time.toInt(), kMaxDelayMinutes);
}

void WaitNextCalibrationForm::nextTimeout()
{
    remainingTime = remainingTime.addSecs(-1);
    const QString left = remainingTime.toString(QStringLiteral("mm:ss"));
    ui->nextButton->setText(tr("Продолжить (") + left + QLatin1Char(')'));
    if (left == QLatin1String("00:00")) {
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
