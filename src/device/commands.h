#pragma once
#include "devicetypes.h"

#include <QByteArray>
#include <QString>

// The one place where command texts are built, checked and masked.
namespace Commands {

// Text of a getter or poll request. `index` is appended for the numbered
// reads (SETLIM, SETGPRS, SETHOST, OUTPUT, PIN, ROAMING); `password` is used
// by the phone-list read. Empty for a number that is not a getter or poll.
QString getterText(CommandNumber cmd, int index = 0, const QString &password = QString());
bool isGetter(CommandNumber cmd);       // configuration getter (progress counted)
bool isPoll(CommandNumber cmd);         // live-status poll
bool isOneShot(CommandNumber cmd);      // reload, password, PIN, output, erase, console, remote switch

QString login(const QString &loginWord, const QString &password);   // "USB <pass>", "REMOTE <pass>"
QString login(bool remote, const QString &password);
QString changePass(const QString &oldPass, const QString &newPass);
QString erase(const QString &param);
QString outputState(bool on);
QString setPin(const QString &pin, int simNum);
QString disablePin(int simNum);
QString remoteConfig(bool enable);
QString reload();
QString reset();
QString syslogTargetUsb();

// A command sent while `previous` was awaited is not written to the debug log
// (the live-status polls and a link without a request).
bool isQuietSend(CommandNumber previous);
// The answers of the live-status polls are not written to the debug log.
bool isQuietAnswer(CommandNumber cmd);

// A command that carries a password, PIN or access code, or a file transfer:
// never shown or logged in the clear. The masks fail closed: a text that is not
// valid UTF-16 (which the expressions cannot read) counts as hidden and is
// masked whole.
bool isHidden(const QString &command);
// A command as it may be shown, kept or logged anywhere (console, command
// history, debug log, exchange log, refusal report): the password, PIN or
// access code (of the phone-list write only the password; the numbers stay)
// and the mobile network password (the third value of a SETGPRS write, a
// "pass=" value) replaced by the mask.
QString masked(const QString &command);
// An answer as it may be shown or logged: only the mobile network password
// inside it is masked, so "PASS OK", "PASS FAIL", the phone list and the PIN
// state stay readable.
QString maskedAnswer(const QString &answer);
// The same for raw bytes read from a tracker, for the exchange log; line
// breaks and every byte outside a secret stay as they came.
QByteArray maskedAnswerBytes(const QByteArray &bytes);

// Why a command may not be sent (CR, LF or NUL inside would start a second
// command on the tracker, text that is not valid UTF-16 cannot be sent or
// masked as it stands); empty when it is fine.
QString refusalReason(const QString &command);

} // namespace Commands
