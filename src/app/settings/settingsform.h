#pragma once
#include <QDialog>
#include <QString>
#include <QVariant>

class QSettings;
namespace Ui {
class SettingsForm;
}

// The configurator's own settings ("settings.conf" beside the executable, INI),
// read and written one key at a time by every part of the program, and the small
// window in which the user switches the continuous status and fuel sensor polls.
//
// Keys of the program (group/key: default; what happens when absent):
//   Language/lang                        "ru" on a ru_RU system, else "en"; written
//   Survey/Status, Survey/FLS            true; written by this window
//   TankCalibration/AutoContinuationEnable  false; written
//   TankCalibration/AutoContinuationTime    0 (minutes); written
//   TankCalibration/TankCalibrationDisable  false; written
//   Device/MaxPackSize                   1024; written; outside 1..1024 -> 1024
//   Device/VID, Device/PID               0483, 5740 (hex); used only as a pair, never written
//   UpdateServer/IP, UpdateServer/Port   maker's host, 12358; unless both present, both written
//   RemConf/lastImei                     none; never written by default
class SettingsForm : public QDialog
{
    Q_OBJECT
public:
    explicit SettingsForm(QWidget *parent = nullptr);
    ~SettingsForm() override;

    bool statusSurvey = true;   // Survey/Status as last saved
    bool dutSurvey = true;      // Survey/FLS as last saved

    static QVariant loadValue(const QString &group, const QString &key);
    static void saveValue(const QString &group, const QString &key, const QVariant &value);
    static QString settingsFilePath();

    // The readers' pattern: the stored value, or the default, which is then stored.
    static QVariant loadOrStoreDefault(const QString &group, const QString &key,
                                       const QVariant &defaultValue);

    static QString defaultLanguage();
    static QString defaultUpdateServerHost();
    static int defaultUpdateServerPort();
    // Host and port of the update and remote configuration server; unless both
    // keys are present, both are written with their defaults.
    static void updateServer(QString *host, int *port);
    // TankCalibration/TankCalibrationDisable: the calibration pages are switched off.
    static bool tankCalibrationDisabled();
    // Chunk size of tracker file transfers (Device/MaxPackSize).
    static int maxPackSize();
    // USB identifiers of the tracker's serial port (Device/VID, Device/PID).
    static void usbIds(quint16 *vendorId, quint16 *productId);

signals:
    void refreshStatusChanged(bool enabled);
    void dutChanged(bool enabled);

private slots:
    void on_saveButton_clicked();
    void on_cancelButton_clicked();
    void changeSettings();

private:
    Ui::SettingsForm *ui;
    QSettings *settings;
    bool defaultStatusSurvey = true;
    bool defaultDutSurvey = true;
};
