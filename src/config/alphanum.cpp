#include "alphanum.h"

#include <algorithm>
#include <limits>

namespace {

// ASCII digits, or decimal digits of other scripts above 127.
bool isDigitUnit(QChar c)
{
    const ushort u = c.unicode();
    if (u >= '0' && u <= '9')
        return true;
    return u > 127 && c.category() == QChar::Number_DecimalDigit;
}

// Reads a digit run starting at pos; returns its value and moves pos to its end.
// Runs longer than the 64-bit range saturate, which keeps their order stable.
qint64 readRun(const QString &s, int &pos)
{
    qint64 value = 0;
    const qint64 max = std::numeric_limits<qint64>::max();
    while (pos < s.size() && isDigitUnit(s.at(pos))) {
        const int digit = s.at(pos).digitValue();
        if (value > (max - digit) / 10)
            value = max;
        else
            value = value * 10 + digit;
        ++pos;
    }
    return value;
}

} // namespace

int AlphaNum::compare(QString a, QString b)
{
    const int n = std::min(a.size(), b.size());
    int i = 0;
    bool textMode = true;
    while (i < n) {
        if (textMode) {
            const QChar ua = a.at(i);
            const QChar ub = b.at(i);
            const bool da = isDigitUnit(ua);
            const bool db = isDigitUnit(ub);
            if (da && db) {
                textMode = false;
                continue;
            }
            if (da)
                return -1;
            if (db)
                return 1;
            if (ua.unicode() < ub.unicode())
                return -1;
            if (ub.unicode() < ua.unicode())
                return 1;
            ++i;
        } else {
            // One position is shared by both texts: after equal runs of different
            // length the walk resumes at the end of the shorter run.
            int ea = i;
            int eb = i;
            const qint64 va = readRun(a, ea);
            const qint64 vb = readRun(b, eb);
            if (va != vb)
                return va < vb ? -1 : 1;
            i = std::min(ea, eb);
            textMode = true;
        }
    }
    if (i < b.size())
        return -1;
    if (i < a.size())
        return 1;
    return 0;
}

bool AlphaNum::lessThan(const QString &a, const QString &b)
{
    return compare(a, b) < 0;
}

QStringList AlphaNum::sort(QStringList list)
{
    std::stable_sort(list.begin(), list.end(), &AlphaNum::lessThan);
    return list;
}
