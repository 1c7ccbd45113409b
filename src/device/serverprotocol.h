#pragma once
#include <QByteArray>
#include <QString>

// The configurator's side of the remote-configuration server's protocol: the
// login object that names the wanted tracker, its key, and the notices the
// server itself sends between the tracker's answers.
namespace ServerProtocol {

// Each UTF-16 unit of `text` XOR the key's byte at its position modulo 8; the
// result is as long as the text. `key` holds the 8 agreed bytes.
QString cryptString(const QString &text, const QByteArray &key);

// The login key for an IMEI: MD5 of the reversed IMEI scrambled with `key`
// (as UTF-8), as 32 lower-case hexadecimal characters.
QString loginKey(const QString &imei, const QByteArray &key);

// The login object as it goes on the wire: the indented JSON text of "imei",
// "magickKey", "origin" ("configurator"), "type" ("config") and "ver", in that
// order, each a string on its own line four blanks in, then "}" and a line feed.
QByteArray loginObject(const QString &imei, const QString &version, const QByteArray &key);

// What closes the session, sent without a line end.
QByteArray closingText();

// A message of the server, recognised only as a whole line of what came (the
// server may send it right before or after relayed bytes): a tracker's answer
// that merely holds the word (a name "SHIPPING") is none. Where lines hold
// several, the first of the order below counts.
enum class Notice {
    None,
    Ping,              // "PING": the tracker is there, read its configuration
    NotRegistered,     // "notRegistred"
    Busy,              // "registredBusy"
    TerminalNotAnswer, // "terminalNotAnswer"
};
Notice noticeOf(const QString &answer);

} // namespace ServerProtocol
