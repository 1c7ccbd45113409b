#pragma once
#include <QByteArray>
#include <QString>
#include <QVariant>

// The configurator's own settings: "settings.conf" beside the executable (INI),
// read and written one key at a time by every part of the program. Each typed
// setting is read here and nowhere else, so all parts agree on its default and
// on which values count.
//
// Keys of the program (group/key: default; what happens when absent):
//   Language/lang                        "ru" on a ru_RU system, else "en"; written
//   Survey/Status, Survey/FLS            true; written by the settings window
//   TankCalibration/AutoContinuationEnable  false; written
//   TankCalibration/AutoContinuationTime    0 (minutes); written
//   TankCalibration/TankCalibrationDisable  false; written
//   Device/DefaultPassword               "0"; written
//   Device/MaxPackSize                   1024; written; outside 1..1024 -> 1024
//   Device/VID, Device/PID               0483, 5740 (hex); used only as a pair, never written
//   UpdateServer/IP, UpdateServer/Port   maker's host, 12358; unless both present, both written
//   RemConf/lastImei                     none; never written by default
//   RemConf/ScramblingKey                "Orvo5XX!"; written; not 8 Latin-1 characters -> default
namespace SettingsStore {

QString filePath();

// One key, named by its group and key; a null value when it is absent.
QVariant loadValue(const QString &group, const QString &key);
void saveValue(const QString &group, const QString &key, const QVariant &value);
// The readers' pattern: the stored value, or the default, which is then stored.
QVariant loadOrStoreDefault(const QString &group, const QString &key, const QVariant &defaultValue);

QString defaultLanguage();
QString defaultUpdateServerHost();
int defaultUpdateServerPort();
// Host and port of the update and remote configuration server; unless both
// keys are present, both are written with their defaults.
void updateServer(QString *host, int *port);
// TankCalibration/TankCalibrationDisable: the calibration pages are switched off.
bool tankCalibrationDisabled();
// The password a fresh device link logs in with (Device/DefaultPassword).
QString defaultDevicePassword();
// Chunk size of tracker file transfers (Device/MaxPackSize): a stored value
// outside 1..1024, or no number, leaves 1024 in force and the file unchanged.
int maxPackSize();
// USB identifiers of the tracker's serial port (Device/VID, Device/PID).
void usbIds(quint16 *vendorId, quint16 *productId);
// The 8 bytes the remote-configuration login is scrambled with, agreed with
// the server (RemConf/ScramblingKey). A stored value that is not 8 Latin-1
// characters leaves the default in force and the file unchanged.
QByteArray defaultScramblingKey();
QByteArray scramblingKey();

} // namespace SettingsStore
