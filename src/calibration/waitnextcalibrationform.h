#pragma once
#include "dialogs/dialogframe.h"

#include <QTime>

class QTimer;
namespace Ui {
class WaitNextCalibrationForm;
}

// The small window of a calibration run that tells the operator what the
// measurement is doing (collecting readings, waiting for them to settle, the
// spill just fixed, waiting for the next spill), shows the sensor values with
// a coloured bubble and offers to continue, to correct the spill or to stop.
// With auto-continuation on it continues by itself after a countdown.
// It holds no calibration data: the run drives it and hears its three signals.
class WaitNextCalibrationForm : public DialogFrame
{
    Q_OBJECT
public:
    // The countdown's range in minutes; a delay outside it is taken as its nearest end.
    static constexpr int kMinDelayMinutes = 1;
    static constexpr int kMaxDelayMinutes = 30;

    explicit WaitNextCalibrationForm(QWidget *parent = nullptr);
    ~WaitNextCalibrationForm() override;

    int autoContinuationMinutes() const { return autoContinuationTime; }
    bool autoContinuationEnabled() const { return autoContinuationEnable; }

signals:
    void nextCalibration();
    void editCalibration();
    void stopCalibration();

public slots:
    void setMessage(QString msg);
    // The waiting view: for stability (true) or while the first window fills (false).
    void startCalibration(bool firstFlag);
    void levelStableOk(QString proliv, QString flsLevel);
    void levelMultiStableOk(QString proliv, QString fls1Level, QString fls2Level);
    void waitNextSpill();
    // Sensor values ("-" for an empty text) and the bubble picture.
    void setFlsValueAndState(QString fls1Val, QString fls2Val, QString pict);
    void setAutoContinuationParams(bool _enable, QString _time);

private slots:
    void on_nextButton_clicked();
    void on_editButton_clicked();
    void on_stopCalibration_clicked();
    void nextTimeout();
    void nextTimerStop();

protected:
    // A language switch mid-run: the window's texts, the view it shows among them.
    void changeEvent(QEvent *event) override;

private:
    // What the window shows, kept so that its message can be said again in
    // another language.
    enum class View { Own, Collecting, Settling, NextSpill, Fixed, FixedTwo };
    void showView(View view, const QStringList &values = {});
    QString message() const;
    QString nextText() const;
    void showConfirmation(View view, const QStringList &values);
    void endWith(void (WaitNextCalibrationForm::*signal)());
    QTime fullDelay() const { return QTime(0, autoContinuationTime, 0); }

    Ui::WaitNextCalibrationForm *ui;
    QTimer *nextTimer;
    QTime remainingTime;
    View view = View::Own;
    QStringList viewValues;
    bool autoContinuationEnable = false;
    int autoContinuationTime = 0;
};
