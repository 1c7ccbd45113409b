#pragma once
#include "device/devicerecords.h"

#include <QList>
#include <QObject>
#include <QString>

#include <functional>

class DB_Worker;
class DeviceInterface;
class SettingsForm;
class QLabel;
class QTimer;
class QWidget;
namespace Ui {
class MainWindow;
}

// The live status poll: a chain of requests in which each answer's receiver
// shows the reading and sends the next request the firmware supports; the
// last step ends the cycle (the window returns to the ready state, which
// restarts the 900 ms timer). The timer only says a poll is due; the link
// decides when a poll command may go: the person's work waits in its queue for
// the poll in flight, goes first when it waits, and a poll the link keeps back
// ends the cycle (pollFailed) without touching that work. It follows the
// device state through the slots deviceStateChanged and deviceStateHandled.
class StatusPoller : public QObject
{
    Q_OBJECT
public:
    // Finds a widget of the form by object name (the form binding's index).
    using WidgetLookup = std::function<QWidget *(const QString &name)>;

    // The numbered labels (fuel, CAN-LOG, RFID rows) are looked up once with
    // `lookup`; without one, among the children of `window`.
    StatusPoller(Ui::MainWindow *ui, DeviceInterface *link, DB_Worker *db, QWidget *window,
                 QObject *parent = nullptr, WidgetLookup lookup = {});

    // Joins the link's answers to the steps of the chain and the requests to
    // the link (a window that routes them itself does not call it).
    void connectLink();

    void setSettingsForm(SettingsForm *settings) { m_settings = settings; }
    void setFwSupported(bool supported) { m_fwSupported = supported; }
    bool fwSupported() const { return m_fwSupported; }

    QTimer *statusPollTimer() const { return m_timer; }
    QString statusCode() const { return m_statusCode; }

    // Empties the fuel sensor table.
    void clearFuelLabels();
    // The labels that number the table's rows, those the form has.
    QList<QLabel *> fuelNumberLabels() const;

    static QString gsmPicture(int dbm);

public slots:
    // The device state as the state controller handles it: stored when a
    // code arrives, acted on once its reaction is done.
    void deviceStateChanged(int code);
    void deviceStateHandled(int code);
    // Fuel readings go to a running tank calibration too.
    void setCalibrationActive(bool active) { m_calibrationActive = active; }

    void getStatusInfo();
    void statusTimerTimeout();
    void changeStatusTimerState(bool on);
    // The next poll is due a full interval from now (another page was chosen).
    void restartTimer();
    // Hands an action to the link's queue: the poll timer stops, nothing waits.
    void waitEndReadStatus();
    void stopPolling();

    void statusUpdate(DEVICE_STATUS *rec);
    void updateImei(QString imei);
    void updateFuel(QList<FUEL_PARAMS> list);
    void viewAnalogInput(QString value);
    void updateOneWire(ONEWIRE_STATUS rec);
    void updateInternalTemp(QString value);
    void updateAccValues(ACC_VALUES rec);
    void updateCanLOgData(CANLOG_DATA rec);
    void updateRfid(QList<RFID_PARAMS> list);
    void updateOdometr(QString value);
    void setGsmLevel(int dbm);
    // An answer the link could not use; the cycle ends so polling goes on.
    void pollFailed(int cmd, QString answer);

signals:
    void getStatus();
    void getImeiStatus();
    void getFuel();
    void getAnalogInput();
    void getOWStatus();
    void getInternalTemp();
    void getAccValues();
    void getCanLogData();
    void getRfid();
    void getOdometr();
    void updateSflags(QString flags);
    void updatePflags(QString flags);
    void updateWAflags(QString flags);
    // The poll cycle is over (the window returns to the ready state).
    void cycleEnded();
    // The status word of a STATUS answer, for the status icon row.
    void statusWordChanged(uint word);
    // A device state was seen (ends the wait for the end of a cycle).
    void deviceStateSeen(int code);
    // Each fuel answer with sensor records while a tank calibration runs.
    void calibrationReadings(QList<FUEL_PARAMS> list);
    // The status answer's word is no hexadecimal number: nothing is known of it.
    void statusWordUnknown();

private:
    bool onQuietPage() const;
    bool statusSurvey() const;
    bool dutSurvey() const;
    bool supported(int cmd) const;
    void endCycle();
    static void setLabel(QLabel *label, const QString &text);

    Ui::MainWindow *ui;
    DeviceInterface *m_link;
    DB_Worker *m_db;
    QWidget *m_window;
    SettingsForm *m_settings = nullptr;
    QTimer *m_timer;
    QString m_statusCode;
    bool m_fwSupported = false;
    bool m_calibrationActive = false;
    int m_deviceState = 0;

    // The numbered labels of the status panel and pages, null where the form
    // has none.
    static constexpr int kFuelRows = 8;
    static constexpr int kRfidRows = 4;
    static constexpr int kCanFields = 20;
    QLabel *m_dutNumber[kFuelRows] = {};
    QLabel *m_dutLevel[kFuelRows] = {};
    QLabel *m_dutSignal[kFuelRows] = {};
    QLabel *m_dutTemp[kFuelRows] = {};
    QLabel *m_can[kCanFields] = {};
    QLabel *m_rfidNumber[kRfidRows] = {};
    QLabel *m_rfidKey[kRfidRows] = {};
    QLabel *m_rfidLabel[kRfidRows] = {};
};
