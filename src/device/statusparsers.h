#pragma once
#include "devicerecords.h"

#include <QList>
#include <QString>

// Parsers of the live-status answers: text in (the whole answer with CR and LF
// removed), record out. Those with a keyword return false when the answer is
// not theirs, so the caller can report a failed poll.
namespace StatusParsers {

// STATUS: only an answer starting with "ID=" (case-sensitive) is a status.
bool parseStatus(const QString &answer, DEVICE_STATUS &status);
// The token walk alone, without the "ID=" test.
DEVICE_STATUS statusFields(const QString &answer);

bool parseImei(const QString &answer, QString &imei);
QList<FUEL_PARAMS> parseFuel(const QString &answer);
QString parseInputs(const QString &answer);
bool parseOneWire(const QString &answer, ONEWIRE_STATUS &ow);
bool parseTemp(const QString &answer, QString &temp);
bool parseAcc(const QString &answer, ACC_VALUES &acc);
CANLOG_DATA parseCanLog(const QString &answer);
QList<RFID_PARAMS> parseRfid(const QString &answer);
QString parseOdometer(const QString &answer);

} // namespace StatusParsers
