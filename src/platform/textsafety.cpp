/*
 * Examines and rewrites text one UTF-16 unit at a time, and cuts user names and passwords out of
 * addresses. The checks and the log escape share one definition of a control character, and each
 * caller then exempts the ones it treats differently. The functions keep no state between calls
 * apart from a constant compiled pattern, and return new strings rather than change their
 * argument.
 */
#include "textsafety.h"

#include <QRegularExpression>
#include <QUrl>

namespace TextSafety {
namespace {

// Index of the first unpaired surrogate, or -1.
int brokenAt(const QString &text)
{
    const int n = text.size();
    for (int i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate()) {
            if (i + 1 < n && text.at(i + 1).isLowSurrogate()) {
                // Steps over the low half of a valid pair; otherwise the next round would report
                // it as unpaired.
                ++i;
                continue;
            }
            return i;
        }
        // Low halves of valid pairs were skipped above, so one met here has no high half before
        // it.
        if (c.isLowSurrogate())
            return i;
    }
    return -1;
}

bool isAnyControl(ushort u)
{
    // Covers 00 to 1F, 7F, and 80 to 9F, and so includes NUL, tab, CR and LF.
    return u < 0x20 || (u >= 0x7f && u <= 0x9f);
}

QString hexEscape(ushort u)
{
    const QString digits = QString::number(u, 16).toUpper();
    if (u < 0x7f)
        return QStringLiteral("\\x") + digits.rightJustified(2, QLatin1Char('0'));
    return QStringLiteral("\\u") + digits.rightJustified(4, QLatin1Char('0'));
}

} // namespace

bool isWellFormed(const QString &text)
{
    return brokenAt(text) < 0;
}

bool isOtherControl(QChar c)
{
    const ushort u = c.unicode();
    return isAnyControl(u) && u != '\r' && u != '\n' && u != 0;
}

QString commandRefusal(const QString &text)
{
    for (const QChar c : text) {
        // isOtherControl() leaves out these three, so they need a test of their own. The first
        // offending character decides the reason, and a surrogate fault is reported only if no
        // control character was found.
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n') || c.isNull())
            return QStringLiteral("a line break or NUL character");
        if (isOtherControl(c))
            return QStringLiteral("a control character");
    }
    if (!isWellFormed(text))
        return QStringLiteral("text that is not valid Unicode");
    return QString();
}

QString escapedForLog(const QString &text)
{
    QString out;
    out.reserve(text.size());
    const int n = text.size();
    for (int i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        const ushort u = c.unicode();
        // Must come before the lone-surrogate branch, since isSurrogate() is true for both halves
        // of a valid pair as well.
        if (c.isHighSurrogate() && i + 1 < n && text.at(i + 1).isLowSurrogate()) {
            out += c;
            out += text.at(++i);
        } else if (c.isSurrogate()) {
            out += hexEscape(u);
        } else if (isAnyControl(u) && u != '\t' && u != '\r' && u != '\n') {
            // A NUL becomes "\x00" here. Backslashes already in the text are not doubled, so the
            // result is for reading and can't be turned back reliably.
            out += hexEscape(u);
        } else {
            out += c;
        }
    }
    return out;
}

QString withoutUserInfo(const QString &text)
{
    // Each "scheme://" starts an address. By the URL grammar its authority
    // runs to the first "/", "?" or "#" (a password shown decoded may hold
    // blanks, "@" and ":"), and the user part ends at the authority's last
    // "@". What follows it, host and port, is kept as QUrl reads it.
    static const QRegularExpression scheme(QStringLiteral("[A-Za-z][A-Za-z0-9+.\\-]*://"));
    QString out;
    int copied = 0;
    QRegularExpressionMatchIterator it = scheme.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        const int begin = m.capturedStart();
        const int start = m.capturedEnd();
        // A match can begin inside an authority already written out, as when the host is itself
        // followed by "://". Handling it again would repeat text.
        if (begin < copied)
            continue;
        int end = start;
        while (end < text.size() && text.at(end) != QLatin1Char('/') && text.at(end) != QLatin1Char('?')
               && text.at(end) != QLatin1Char('#'))
            ++end;
        // Searching backwards from the end of the authority finds the last "@": in
        // "user:p@ss@host:21" that is the one before "host", so the password goes as a whole. A
        // result before start means this address has no user part, and its text is left to be
        // copied later.
        const int at = text.lastIndexOf(QLatin1Char('@'), end - 1);
        if (at < start)
            continue;
        const QUrl url(text.mid(begin, end - begin), QUrl::TolerantMode);
        // Copies everything since the last cut, including the scheme and its slashes.
        out += text.mid(copied, start - copied);
        if (url.isValid() && !url.host().isEmpty()) {
            out += url.authority(QUrl::RemoveUserInfo | QUrl::PrettyDecoded);
            copied = end;
        } else {
            // When QUrl can't make sense of the address, only the part up to the "@" is dropped
            // and the rest stays as written.
            copied = at + 1;
        }
    }
    // Text without any user part was never cut, so it comes back unchanged.
    return out + text.mid(copied);
}

} // namespace TextSafety
