#pragma once

// The tracker's configuration parameter groups: for every group the getter
// text, the answer parser and the write-command builder, as plain functions.
// The groups are described in config/parametertable.h; regular groups are
// parsed and built from that description, the groups it marks as having
// their own answer or command have a named function here.
// The device link calls parseAnswer() from its answer dispatcher and
// buildWriteCommand() from its write chain; nothing here touches a port.
//
// Special rows (read this before wiring the dispatcher):
//  - digital_output (read 146, write 46): the answer adds no element; parseAnswer
//    returns special == SpecialOutputState with pairs {"param", state}; the link
//    emits setOutputState(state) and goes on. Write number 46 is shared with the
//    one-shot output switch; the link's own handler for 46 takes that answer.
//  - gprs_settings_0/1 (107/7): an answer whose rest does not split into exactly
//    three pieces adds no element (special == SpecialUnreadable, ok == true); the
//    instance index still advances, as after a parsed answer, and the read names
//    the group missed.
//  - rfid (247/248): a rest of exactly "-" adds no element (SpecialNoElement);
//    it counts as parsed (no re-send).
//  - pin0/pin1 (202): read only, WriteMark::None (buildWriteCommand rejects them).
//  - remote_config (268): read only, WriteMark::None, writeNumber 0.
//  - phones (103/3): both texts carry the device password, so readCommandText()
//    and buildWriteCommand() take it as an extra argument; the link must hide
//    both commands from the console and the log.
//  - Two-instance rows (gprs_settings_, input_limits_, pin, roaming_sim): the
//    getter text gets getterIndex appended; the parsed tag is the base name plus
//    the instance the answer names ("GPRS1: ", "SETLIM1=", "ROAMING1=", "PIN1 "),
//    or plus getterIndex when the answer names none. Parsed::instance tells which.
//  - server_params: an element whose ip (blanks removed) is empty is skipped like
//    an unsupported one (WriteResult::NotSupported). The third server is sent only
//    after the alternative one: the tracker takes servers by position.
//  - gprs_settings: the parser logs "GPRS config parce" and "Params: " with the
//    password masked.
//
// Write outcomes: Send (text/number valid), NotSupported (log "Command not
// support in current fw", next element), Rejected (no row or a read-only tag:
// log "The item is not recorded. Item rejected.", next element), Refused (an
// attribute of the element, or for phones the device password, holds CR, LF or
// NUL, which would split the text into a second command, or a value the
// command cannot carry unchanged, see unwritableValue(); error says which; log
// it and go on with the next element without sending).
//
// Answers: the answer starts at the last line that opens with the group's
// keyword (an echo of the command or blank lines before it are passed over;
// a keyword inside another word, "DISCHARGE" for CHARGE, is not one), and only
// that keyword is taken off, so values that hold the protocol's own words stay
// whole.

#include "config/parametertable.h"

#include <QDomElement>
#include <QList>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QVector>

namespace ParameterGroups {

using WriteMark = ParameterTable::WriteMark;
// A group's row is its description in the model's parameter table.
using Row = ParameterTable::Group;

const QVector<Row> &rows();                          // both series, in table order
const Row *rowForNumber(quint16 cmd);                // by read or write number; nullptr if none
const Row *rowForElement(const QString &tag);        // by exact tag (instance suffix included)

// The tag of the element a read of the row's `instance` gives ("gprs_settings_1").
QString elementTag(const Row &row, int instance);

// The getter's command text; getterIndex is appended for two-instance rows,
// devicePassword is used only by phones. Empty for an unknown read number.
QString readCommandText(quint16 readNumber, int getterIndex, const QString &devicePassword = QString());

inline const char SpecialOutputState[] = "outputState";
inline const char SpecialNoElement[] = "noElement";
inline const char SpecialUnreadable[] = "unreadable";

struct Parsed {
    bool ok = false;          // false: the answer lacks the row's keyword (or cmd has no row)
    QString tag;              // element tag (instance suffix included)
    QStringList pairs;        // name,value,name,value...
    QString special;          // empty, SpecialOutputState or SpecialNoElement
    int instance = -1;        // two-instance rows: the instance the tag was named after
};
// cmd: read or write number; answer: the whole answer, with its line breaks
// (which tell where lines start) or with CR and LF removed.
Parsed parseAnswer(quint16 cmd, const QString &answer, int getterIndex);

// The keys that open the fields of a group whose answer names each field
// ("APN=", "user=", "pass="), in the answer's order; empty for any other
// group. The parser reads them, and the link frames an answer cut at a comma
// by the fields it still lacks.
const QVector<QRegularExpression> &fieldKeys(quint16 cmd);

enum class WriteResult { Send, NotSupported, Rejected, Refused };

struct WriteCommand {
    bool send = false;
    QString text;
    quint16 number = 0;       // the row's write number (also set when not sent, 0 without a row)
    QString error;            // set for Refused
    WriteResult result = WriteResult::Rejected;
};
WriteCommand buildWriteCommand(const QDomElement &element, const QList<int> &readCmdList,
                               const QString &devicePassword = QString());

// Whether the group of that read number has a named answer parser or command
// builder beside the table (the table marks which groups need one).
bool hasOwnAnswer(quint16 readNumber);
bool hasOwnCommand(quint16 readNumber);

} // namespace ParameterGroups
