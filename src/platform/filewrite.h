#pragma once
// Files the program writes for the user (reports, saved configurations):
// written whole or not at all, and when not, a reason the user can act on.
#include <QByteArray>
#include <QString>
#include <QVector>

namespace Platform {

struct WholeFile
{
    QString path;
    QByteArray bytes;
};

// Writes each file through a temporary file beside it; only once every one
// is complete do they take their names, so a failure leaves the files that
// were there before and none of the set. On failure `failedPath` names the
// file that could not be written and `reason` says why in the user's
// language: the folder is missing, writing there is not allowed, or the disk
// has no room; any other failure in the system's own words.
bool writeWholeFiles(const QVector<WholeFile> &files, QString *failedPath = nullptr, QString *reason = nullptr);
inline bool writeWholeFile(const QString &path, const QByteArray &bytes, QString *reason = nullptr)
{
    return writeWholeFiles({{path, bytes}}, nullptr, reason);
}

} // namespace Platform
