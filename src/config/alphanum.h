#pragma once
#include <QObject>
#include <QString>
#include <QStringList>

// Natural ordering of texts that embed numbers (firmware versions): digit runs
// compare by value, everything else by UTF-16 code unit, so 1.2.10 > 1.2.9.
class AlphaNum : public QObject
{
    Q_OBJECT
public:
    // Negative, zero or positive as a orders before, equal to or after b.
    static int compare(QString a, QString b);
    static bool lessThan(const QString &a, const QString &b);
    // Stable ascending sort by compare().
    static QStringList sort(QStringList list);

private:
    AlphaNum() = delete;
};
