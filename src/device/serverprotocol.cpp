/*
 * Builds the texts that go to the remote-configuration server and picks the server's own messages
 * out of what comes back. loginObject() calls loginKey(), which runs cryptString() over the
 * reversed IMEI and hashes the outcome; noticeOf() serves the receiving side. Nothing is
 * remembered between calls, so their order is free.
 */
#include "serverprotocol.h"

#include <QCryptographicHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QStringList>

namespace ServerProtocol {

QString cryptString(const QString &text, const QByteArray &key)
{
    QString out(text.size(), Qt::Uninitialized);
    for (int i = 0; i < text.size(); ++i) {
        // The second modulo wraps a key shorter than 8 bytes: with 3 bytes, position 7 takes byte
        // 1 and position 8 starts again at byte 0. An empty key is caught first, as the modulo
        // would divide by zero.
        const ushort k = key.isEmpty() ? 0 : ushort(static_cast<unsigned char>(key.at(i % 8 % key.size())));
        out[i] = QChar(ushort(text.at(i).unicode() ^ k));
    }
    return out;
}

QString loginKey(const QString &imei, const QByteArray &key)
{
    QString reversed;
    reversed.reserve(imei.size());
    for (int i = imei.size() - 1; i >= 0; --i)
        reversed += imei.at(i);
    // A scrambled unit above 0x7F is hashed as several bytes: 0x31 XOR 0x80 gives 0xB1, which
    // UTF-8 turns into C2 B1.
    const QByteArray digest =
        QCryptographicHash::hash(cryptString(reversed, key).toUtf8(), QCryptographicHash::Md5);
    return QString::fromLatin1(digest.toHex());
}

QByteArray loginObject(const QString &imei, const QString &version, const QByteArray &key)
{
    // The JSON writer puts the members in the order of their names, four
    // blanks in, one a line, and escapes whatever the IMEI holds.
    QJsonObject login;
    login.insert(QStringLiteral("origin"), QStringLiteral("configurator"));
    login.insert(QStringLiteral("type"), QStringLiteral("config"));
    login.insert(QStringLiteral("ver"), version);
    login.insert(QStringLiteral("imei"), imei);
    login.insert(QStringLiteral("magickKey"), loginKey(imei, key));
    return QJsonDocument(login).toJson(QJsonDocument::Indented);
}

QByteArray closingText()
{
    return QByteArrayLiteral("socClose");
}

Notice noticeOf(const QString &answer)
{
    static const QList<QPair<QString, Notice>> notices = {
        {QStringLiteral("PING"), Notice::Ping},
        {QStringLiteral("notRegistred"), Notice::NotRegistered},
        {QStringLiteral("registredBusy"), Notice::Busy},
        {QStringLiteral("terminalNotAnswer"), Notice::TerminalNotAnswer},
    };
    QStringList lines;
    for (const QString &line : answer.split(QLatin1Char('\n')))
        lines << line.trimmed();   // CR and blanks around
    // The list's order decides, not that of the lines: "registredBusy" followed by "PING" gives
    // Ping.
    for (const auto &notice : notices) {
        if (lines.contains(notice.first))
            return notice.second;
    }
    return Notice::None;
}

} // namespace ServerProtocol
