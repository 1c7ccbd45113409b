#pragma once
#include "devicerecords.h"
#include "devicetypes.h"

#include <QList>
#include <QString>

// Parsers of the live-status answers: text in (the whole answer with CR and LF
// removed), record out. Those with a keyword return false when the answer is
// not theirs, so the caller can report a failed poll.
namespace StatusParsers {

// The answer of a live-status poll, the IMEI or the serial number request
// (`cmd`): the text from the request's keyword on, taken from the last line
// that starts with it (blanks before it aside), or a null string when no line
// does. The link judges whose an answer is and the handler parses it through
// this one reading, so the two cannot disagree. Null for any other `cmd`.
QString answerOf(CommandNumber cmd, const QString &answer);
bool hasReading(CommandNumber cmd);
// Whether the poll's keyword alone, the command's own text, is its answer
// (the fuel poll of a tracker with no sensors: an empty list).
bool takesKeywordAlone(CommandNumber cmd);

// The identification (WHO): model, firmware, serial number, options and IMEI
// named by their labels. `ok` needs the "FW: " and "SN: " labels; `whole`
// also an IMEI after its label.
struct Identification {
    bool ok = false;
    bool whole = false;
    QString model, fw, sn, opt, imei;
};
Identification parseIdentification(const QString &answer);
// Whether `line`, after the lines of an identification not yet whole, opens
// with one of its labels the answer still lacks ("IMEI: " on a line of its own).
bool addsLabel(const QString &answer, const QString &line);
// Whether `line`, after the lines of a status cut before its last field,
// opens with one of the status's fields.
bool continuesStatus(const QString &line);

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
