#include "updateunpacker.h"

#include "files_updates/fileslog.h"
#include "platform/appdir.h"
#include "platform/updatelauncher.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QTextCodec>

#include <memory>
#include <zip.h>
#include <zlib.h>

namespace {

// The entry's path below the target, or empty when it must not be written.
QString safeRelativePath(const QString &entryPath)
{
    QString path = entryPath;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (path.isEmpty() || path.startsWith(QLatin1Char('/')) || (path.size() > 1 && path.at(1) == QLatin1Char(':')))
        return QString();
    QStringList parts;
    for (const QString &part : path.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (part == QLatin1String(".."))
            return QString();
        if (part == QLatin1String("."))
            continue;
        for (const QChar c : part) {
            if (c.unicode() < 0x20)
                return QString();
        }
        parts << part;
    }
    return parts.join(QLatin1Char('/'));
}

bool isInside(const QString &path, const QString &folder)
{
    return path.startsWith(folder + QLatin1Char('/'));
}

// The file type bits of a Unix mode, as archivers store them in the upper
// half of an entry's external attributes.
constexpr quint32 kUnixTypeMask = 0170000;
constexpr quint32 kUnixLink = 0120000;
constexpr quint32 kUnixFile = 0100000;
constexpr quint32 kUnixDir = 0040000;
constexpr int kReadBlock = 64 * 1024;

struct ZipDiscard
{
    void operator()(zip_t *zip) const { zip_discard(zip); }
};
struct ZipFileClose
{
    void operator()(zip_file_t *file) const { zip_fclose(file); }
};

QString libzipError(int code)
{
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    const QString text = QString::fromUtf8(zip_error_strerror(&error));
    zip_error_fini(&error);
    return text;
}

struct Planned
{
    zip_uint64_t index;
    QString name;
    QString relative;   // below the folder
    QString target;
    bool isDir;
    qint64 size;        // as declared
    quint32 crc;        // as declared
};

} // namespace

UpdateUnpacker::UpdateUnpacker(QObject *parent)
    : QObject(parent)
{
}

QByteArray UpdateUnpacker::scriptHeader(const QString &programFolder)
{
    QString folder = programFolder;
    folder.replace(QLatin1Char('/'), QLatin1Char('\\'));
    QTextCodec *codec = QTextCodec::codecForName("IBM866");
    const QByteArray encoded = codec ? codec->fromUnicode(folder) : folder.toLocal8Bit();
    return QByteArrayLiteral("@echo off\r\ncd /D \"") + encoded + QByteArrayLiteral("\"\r\n");
}

QByteArray UpdateUnpacker::prepareScript(const QByteArray &content, const QString &programFolder)
{
    QByteArray body = content;
    body.replace('\r', QByteArray());
    body.replace('\n', QByteArrayLiteral("\r\n"));
    return scriptHeader(programFolder) + body;
}

bool UpdateUnpacker::extractArchive(const QString &archive, const QString &folder, QString *why)
{
    auto refuse = [why](const QString &reason) {
        if (why)
            *why = reason;
        qCWarning(lcFiles).noquote() << "Update archive refused:" << reason;
        return false;
    };
    int openError = 0;
    std::unique_ptr<zip_t, ZipDiscard> zip(
        zip_open(QFile::encodeName(archive).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &openError));
    if (!zip)
        return refuse(QStringLiteral("the archive cannot be read: %1").arg(libzipError(openError)));
    const zip_int64_t count = zip_get_num_entries(zip.get(), 0);
    qCDebug(lcFiles).noquote() << "Number of items in the zip archive =" << count;
    if (count < 0 || count > kMaxEntries)
        return refuse(QStringLiteral("%1 entries").arg(count));

    const QString root = QDir(folder).absolutePath();
    const QString realRoot = QFileInfo(root).exists() ? QFileInfo(root).canonicalFilePath() : root;
    const QString archiveName = QFileInfo(archive).absoluteFilePath();
    qint64 declared = 0;
    QList<Planned> plan;
    for (zip_uint64_t i = 0; i < zip_uint64_t(count); ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        const char *rawName = zip_get_name(zip.get(), i, ZIP_FL_ENC_RAW);
        if (!rawName || zip_stat_index(zip.get(), i, 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE)
            || !(st.valid & ZIP_STAT_CRC))
            return refuse(QStringLiteral("entry %1 cannot be read: %2").arg(i).arg(zip_strerror(zip.get())));
        const QString name = QString::fromUtf8(zip_get_name(zip.get(), i, ZIP_FL_ENC_GUESS));
        zip_uint8_t system = 0;
        zip_uint32_t attributes = 0;
        zip_file_get_external_attributes(zip.get(), i, 0, &system, &attributes);
        const quint32 unixType = system == ZIP_OPSYS_UNIX ? (attributes >> 16) & kUnixTypeMask : 0;
        const bool isDir =
            name.endsWith(QLatin1Char('/')) || name.endsWith(QLatin1Char('\\')) || unixType == kUnixDir;
        if (unixType == kUnixLink)
            qCDebug(lcFiles).noquote() << "SymLink:" << name;
        else if (isDir)
            qCDebug(lcFiles).noquote() << "Dir:" << name;
        else
            qCDebug(lcFiles).noquote() << "File:" << name << "size: " << st.size;
        if (unixType == kUnixLink)
            return refuse(QStringLiteral("entry %1 is a link").arg(name));
        if (unixType != 0 && unixType != kUnixFile && unixType != kUnixDir)
            return refuse(QStringLiteral("entry %1 is no plain file or folder").arg(name));
        if (st.valid & ZIP_STAT_ENCRYPTION_METHOD && st.encryption_method != ZIP_EM_NONE)
            return refuse(QStringLiteral("entry %1 is encrypted").arg(name));

        // The names as stored are checked too: a reader may drop a leading "../".
        const QString relative = safeRelativePath(name);
        const bool selfDir = isDir && QDir::cleanPath(name) == QLatin1String(".");
        if ((relative.isEmpty() || safeRelativePath(QString::fromLatin1(rawName)).isEmpty()) && !selfDir)
            return refuse(QStringLiteral("entry %1 points outside the folder").arg(name));
        if (selfDir)
            continue;
        const QString target = QDir::cleanPath(root + QLatin1Char('/') + relative);
        if (!isInside(target, root))
            return refuse(QStringLiteral("entry %1 points outside the folder").arg(name));
        if (target == archiveName)
            return refuse(QStringLiteral("entry %1 would replace the archive").arg(name));
        if (QFileInfo(target).isDir() && !QFileInfo(target).isSymLink() && !isDir)
            return refuse(QStringLiteral("entry %1 would replace a folder").arg(name));
        // A link already in the folder must not carry the files elsewhere.
        QString existing = isDir ? target : QFileInfo(target).absolutePath();
        while (!QFileInfo::exists(existing) && isInside(existing, root))
            existing = QFileInfo(existing).absolutePath();
        const QString realExisting = QFileInfo(existing).canonicalFilePath();
        if (QFileInfo::exists(root) && realExisting != realRoot && !isInside(realExisting, realRoot))
            return refuse(QStringLiteral("%1 leads outside the folder").arg(name));
        if (st.size > quint64(kMaxTotalBytes) || (declared += qint64(st.size)) > kMaxTotalBytes)
            return refuse(QStringLiteral("the archive unpacks to more than %1 bytes").arg(kMaxTotalBytes));
        plan.append({i, name, relative, target, isDir, qint64(st.size), quint32(st.crc)});
    }

    // Everything is unpacked beside the folder first; a refusal leaves the
    // folder as it was and the temporary one is removed with `staging`.
    const QString parent = QFileInfo(root).absolutePath();
    if (!QDir().mkpath(parent))
        return refuse(QStringLiteral("cannot create %1").arg(parent));
    QTemporaryDir staging(parent + QLatin1Char('/') + QFileInfo(root).fileName() + QStringLiteral(".unpacking-XXXXXX"));
    if (!staging.isValid())
        return refuse(QStringLiteral("cannot create a temporary folder in %1").arg(parent));
    QByteArray buffer(kReadBlock, Qt::Uninitialized);
    qint64 unpacked = 0;
    for (const Planned &e : plan) {
        const QString staged = staging.filePath(e.relative);
        if (!QDir().mkpath(e.isDir ? staged : QFileInfo(staged).absolutePath()))
            return refuse(QStringLiteral("cannot create the folder of %1").arg(e.name));
        if (e.isDir)
            continue;
        std::unique_ptr<zip_file_t, ZipFileClose> in(zip_fopen_index(zip.get(), e.index, 0));
        if (!in)
            return refuse(QStringLiteral("entry %1 cannot be read: %2").arg(e.name, zip_strerror(zip.get())));
        QFile out(staged);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return refuse(QStringLiteral("cannot write %1: %2").arg(staged, out.errorString()));
        // Streamed with a running cap: what an entry declares is all it may bring.
        qint64 written = 0;
        uLong crc = crc32(0L, Z_NULL, 0);
        for (;;) {
            const zip_int64_t n = zip_fread(in.get(), buffer.data(), zip_uint64_t(buffer.size()));
            if (n < 0)
                return refuse(QStringLiteral("entry %1 is damaged: %2").arg(e.name, zip_file_strerror(in.get())));
            if (n == 0)
                break;
            written += n;
            unpacked += n;
            if (written > e.size || unpacked > kMaxTotalBytes)
                return refuse(QStringLiteral("entry %1 unpacks to more than the %2 bytes it declares").arg(e.name).arg(e.size));
            crc = crc32(crc, reinterpret_cast<const Bytef *>(buffer.constData()), uInt(n));
            if (out.write(buffer.constData(), n) != n)
                return refuse(QStringLiteral("cannot write %1: %2").arg(staged, out.errorString()));
        }
        if (written != e.size)
            return refuse(QStringLiteral("entry %1 holds %2 of the %3 bytes it declares").arg(e.name).arg(written).arg(e.size));
        if (crc != e.crc)
            return refuse(QStringLiteral("entry %1 is damaged: its checksum does not match").arg(e.name));
        if (!out.flush())
            return refuse(QStringLiteral("cannot write %1: %2").arg(staged, out.errorString()));
    }

    // The whole archive is sound: into place. A folder it needs must not be
    // a file there already; anything else that fails on the way undoes what
    // was moved, so the folder is left as it was.
    for (const Planned &e : plan) {
        for (QString dir = e.isDir ? e.target : QFileInfo(e.target).absolutePath(); isInside(dir, root);
             dir = QFileInfo(dir).absolutePath()) {
            const QFileInfo info(dir);
            if ((info.exists() || info.isSymLink()) && (!info.isDir() || info.isSymLink()))
                return refuse(QStringLiteral("entry %1 needs a folder where %2 is a file").arg(e.name, dir));
        }
    }
    struct Moved
    {
        QString target;
        QString replaced;   // where the file it replaced waits; empty when there was none
    };
    QList<Moved> moved;
    QStringList madeDirs;
    const QString replacedRoot = staging.filePath(QStringLiteral(".replaced"));
    auto undo = [&](const QString &reason) {
        for (auto it = moved.crbegin(); it != moved.crend(); ++it) {
            QFile::remove(it->target);
            if (!it->replaced.isEmpty())
                QFile::rename(it->replaced, it->target);
        }
        for (auto it = madeDirs.crbegin(); it != madeDirs.crend(); ++it)
            QDir().rmdir(*it);
        return refuse(reason);
    };
    for (const Planned &e : plan) {
        const QString dir = e.isDir ? e.target : QFileInfo(e.target).absolutePath();
        QStringList missing;
        for (QString d = dir; isInside(d, root) && !QFileInfo::exists(d); d = QFileInfo(d).absolutePath())
            missing.prepend(d);
        if (!QDir().mkpath(dir))
            return undo(QStringLiteral("cannot create %1").arg(dir));
        madeDirs += missing;
        if (e.isDir)
            continue;
        const QFileInfo old(e.target);
        Moved m{e.target, QString()};
        if (old.exists() || old.isSymLink()) {
            m.replaced = replacedRoot + QLatin1Char('/') + e.relative;
            if (!QDir().mkpath(QFileInfo(m.replaced).absolutePath()) || !QFile::rename(e.target, m.replaced))
                return undo(QStringLiteral("cannot replace %1").arg(e.target));
        }
        if (!QFile::rename(staging.filePath(e.relative), e.target)) {
            if (!m.replaced.isEmpty())
                QFile::rename(m.replaced, e.target);
            return undo(QStringLiteral("cannot move %1 into place").arg(e.target));
        }
        moved.append(m);
    }
    return true;
}

void UpdateUnpacker::startUpdate()
{
    const QString programFolder = Platform::applicationDir();
    const QString folder = programFolder + QStringLiteral("/updates");
    const QString archive = folder + QStringLiteral("/update.zip");
    if (!QFileInfo(archive).isFile()) {
        qCDebug(lcFiles) << "No update files. Updater closed";
        emit finished(NoArchive, QString());
        deleteLater();
        return;
    }
    QString why;
    if (!extractArchive(archive, folder, &why)) {
        emit finished(Refused, why);
        return;
    }

    const QString scriptPath = folder + QStringLiteral("/startupd.cmd");
    QByteArray content;
    QFile script(scriptPath);
    if (QFileInfo(scriptPath).isFile() && !QFileInfo(scriptPath).isSymLink() && script.open(QIODevice::ReadOnly))
        content = script.readAll();
    script.close();
    QSaveFile prepared(scriptPath);
    const QByteArray bytes = prepareScript(content, programFolder);
    if (!prepared.open(QIODevice::WriteOnly) || prepared.write(bytes) != bytes.size() || !prepared.commit()) {
        const QString reason = QStringLiteral("cannot write %1: %2").arg(scriptPath, prepared.errorString());
        qCWarning(lcFiles).noquote() << reason;
        emit finished(NotStarted, reason);
        return;
    }

    switch (Platform::startUpdateScript(scriptPath, dialogParent)) {
    case Platform::UpdateStart::Started:
        qCDebug(lcFiles) << "Update script started; the configurator ends";
        Platform::endProcessForUpdate();
        emit finished(Started, scriptPath);
        break;
    case Platform::UpdateStart::LeftToUser:
        emit finished(LeftToUser, folder);
        break;
    case Platform::UpdateStart::Failed:
        qCWarning(lcFiles).noquote() << "The update script could not be started:" << scriptPath;
        emit finished(NotStarted, scriptPath);
        break;
    }
}
