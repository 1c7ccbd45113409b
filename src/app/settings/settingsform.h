#pragma once
#include <QDialog>
#include <QString>
#include <QVariant>

class QSettings;
namespace Ui {
class SettingsForm;
}

// The small window in which the user switches the continuous status and fuel
// sensor polls. The settings file itself belongs to the settings store
// (platform/settingsstore.h, which lists every key); the static functions here
// forward to it.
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
