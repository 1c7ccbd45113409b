#pragma once
#include <QList>
#include <QMetaType>
#include <QString>

// Parsed live-status answers. Every member is text, empty until an answer
// fills it; nothing is converted to a number here.

struct DEVICE_STATUS {
    QString id, soft, gps, time, date, nav, lat, lon, speed, satCnt, rssi, stat, course;
};

struct FUEL_PARAMS {
    QString level;
    QString temp;
};

struct ONEWIRE_STATUS {
    QString ow1, ow2, ow3, ow4;
    QString ib;
};

struct ACC_VALUES {
    QString x, y, z;
};

struct CANLOG_DATA {
    QString totalFuel;     // litres
    QString engineRpm;
    QString engineTemp;
    QString engineHours;
    QString mileage;       // km
    QString fuelLevel;
    QString sFlags;        // security system flags, hex digits
    QString pFlags;        // alarm controller flags, hex digits
    QString axleLoad1, axleLoad2, axleLoad3, axleLoad4, axleLoad5;
    QString headerHours;
    QString harvestedArea;
    QString harvestAmount;
    QString grainMoisture;
    QString waFlags;       // agricultural machine flags, hex digits
    QString engineLoad;
    QString adBlueLevel;
};

struct RFID_PARAMS {
    QString keyValue;
    QString radioLabel;
};

Q_DECLARE_METATYPE(DEVICE_STATUS *)
Q_DECLARE_METATYPE(FUEL_PARAMS)
Q_DECLARE_METATYPE(QList<FUEL_PARAMS>)
Q_DECLARE_METATYPE(ONEWIRE_STATUS)
Q_DECLARE_METATYPE(ACC_VALUES)
Q_DECLARE_METATYPE(CANLOG_DATA)
Q_DECLARE_METATYPE(RFID_PARAMS)
Q_DECLARE_METATYPE(QList<RFID_PARAMS>)
