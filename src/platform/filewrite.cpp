#include "filewrite.h"

#include <QCoreApplication>
#include <QSaveFile>
#include <cerrno>
#include <memory>
#include <vector>

namespace Platform {
namespace {

QString reasonFor(int code, const QFileDevice &file)
{
    switch (code) {
    case ENOENT:
    case ENOTDIR:
        return QCoreApplication::translate("FileWrite", "папка не существует");
    case EACCES:
    case EPERM:
    case EROFS:
        return QCoreApplication::translate("FileWrite", "нет прав на запись в эту папку");
    case ENOSPC:
    case EFBIG:
#ifdef EDQUOT
    case EDQUOT:
#endif
        return QCoreApplication::translate("FileWrite", "на диске недостаточно места");
    default:
        break;
    }
    // Without the system's code (another platform), Qt still tells a full disk apart.
    if (file.error() == QFileDevice::ResourceError)
        return QCoreApplication::translate("FileWrite", "на диске недостаточно места");
    return file.errorString();
}

} // namespace

bool writeWholeFiles(const QVector<WholeFile> &files, QString *failedPath, QString *reason)
{
    // Every file is written out before any takes its name; the temporary
    // files of a set that fails go with their QSaveFile.
    std::vector<std::unique_ptr<QSaveFile>> pending;
    auto fail = [&](const QString &path, int code, const QFileDevice &file) {
        if (failedPath)
            *failedPath = path;
        if (reason)
            *reason = reasonFor(code, file);
        for (const auto &done : pending)
            done->cancelWriting();
        return false;
    };
    for (const WholeFile &f : files) {
        pending.push_back(std::make_unique<QSaveFile>(f.path));
        QSaveFile &file = *pending.back();
        // Unbuffered, so that a write the disk refuses fails here with its
        // own code rather than later inside the commit.
        errno = 0;
        if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) || file.write(f.bytes) != f.bytes.size())
            return fail(f.path, errno, file);
    }
    for (std::size_t i = 0; i < pending.size(); ++i) {
        errno = 0;
        if (!pending[i]->commit())
            return fail(files.at(int(i)).path, errno, *pending[i]);
    }
    return true;
}

} // namespace Platform
