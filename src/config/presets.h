#pragma once
#include <QMetaType>
#include <QString>

// One navigation-server preset of the catalogue table "gpsList".
struct GPS_CONFIG
{
    QString name;
    QString ip;
    QString port;
    QString icon;   // ":..." is a resource; another non-empty path is relative to the program folder
};

// One mobile-operator preset of the catalogue table "gprsList".
struct GPRS_CONFIG
{
    QString name;
    QString apn;
    QString user;
    QString pass;
    QString icon;
};

Q_DECLARE_METATYPE(GPS_CONFIG)
Q_DECLARE_METATYPE(GPRS_CONFIG)
