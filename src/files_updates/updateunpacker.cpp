#include "updateunpacker.h"

#include "files_updates/fileslog.h"
#include "platform/appdir.h"
#include "platform/updatelauncher.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTextCodec>
#include <QtEndian>
#include <QtGui/private/qzipreader_p.h>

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

std::optional<QStringList> UpdateUnpacker::rawEntryNames(QIODevice *zip)
{
    constexpr int kEndRecord = 22;
    constexpr int kDirRecord = 46;
    const qint64 size = zip->size();
    const qint64 tailSize = qMin<qint64>(size, kEndRecord + 0xFFFF);
    if (tailSize < kEndRecord || !zip->seek(size - tailSize))
        return std::nullopt;
    const QByteArray tail = zip->read(tailSize);
    const int end = tail.lastIndexOf(QByteArray("PK\x05\x06", 4), tail.size() - kEndRecord);
    if (end < 0)
        return std::nullopt;
    const auto *e = reinterpret_cast<const uchar *>(tail.constData() + end);
    const quint16 count = qFromLittleEndian<quint16>(e + 10);
    const quint32 dirSize = qFromLittleEndian<quint32>(e + 12);
    const quint32 dirOffset = qFromLittleEndian<quint32>(e + 16);
    if (qint64(dirOffset) + dirSize > size || !zip->seek(dirOffset))
        return std::nullopt;
    const QByteArray dir = zip->read(dirSize);
    if (dir.size() != qint64(dirSize))
        return std::nullopt;
    QStringList names;
    int p = 0;
    while (names.size() < count) {
        if (p + kDirRecord > dir.size() || dir.mid(p, 4) != QByteArray("PK\x01\x02", 4))
            return std::nullopt;
        const auto *r = reinterpret_cast<const uchar *>(dir.constData() + p);
        const int nameLength = qFromLittleEndian<quint16>(r + 28);
        const int next = p + kDirRecord + nameLength + qFromLittleEndian<quint16>(r + 30)
                         + qFromLittleEndian<quint16>(r + 32);
        if (next > dir.size())
            return std::nullopt;
        // Only ASCII separators and dots matter for the checks.
        names << QString::fromLatin1(dir.constData() + p + kDirRecord, nameLength);
        p = next;
    }
    return names;
}

bool UpdateUnpacker::extractArchive(const QString &archive, const QString &folder, QString *why)
{
    auto refuse = [why](const QString &reason) {
        if (why)
            *why = reason;
        qCWarning(lcFiles).noquote() << "Update archive refused:" << reason;
        return false;
    };
    QZipReader reader(archive);
    if (!reader.exists())
        return refuse(QStringLiteral("no archive"));
    if (reader.status() != QZipReader::NoError)
        return refuse(QStringLiteral("the archive cannot be read"));
    const QVector<QZipReader::FileInfo> entries = reader.fileInfoList();
    qCDebug(lcFiles).noquote() << "Number of items in the zip archive =" << entries.size();
    if (entries.size() > kMaxEntries)
        return refuse(QStringLiteral("%1 entries").arg(entries.size()));
    QFile raw(archive);
    const std::optional<QStringList> rawNames =
        raw.open(QIODevice::ReadOnly) ? rawEntryNames(&raw) : std::optional<QStringList>();
    if (!rawNames || rawNames->size() != entries.size())
        return refuse(QStringLiteral("the archive's directory is damaged"));
    for (const QString &name : *rawNames) {
        if (safeRelativePath(name).isEmpty() && QDir::cleanPath(name) != QLatin1String("."))
            return refuse(QStringLiteral("entry %1 points outside the folder").arg(name));
    }

    const QString root = QDir(folder).absolutePath();
    const QString archiveName = QFileInfo(archive).absoluteFilePath();
    qint64 total = 0;
    QList<QPair<QZipReader::FileInfo, QString>> plan;
    for (const QZipReader::FileInfo &e : entries) {
        if (e.isFile)
            qCDebug(lcFiles).noquote() << "File:" << e.filePath << "size: " << e.size;
        else if (e.isDir)
            qCDebug(lcFiles).noquote() << "Dir:" << e.filePath;
        else
            qCDebug(lcFiles).noquote() << "SymLink:" << e.filePath;
        if (e.isSymLink || (!e.isFile && !e.isDir))
            return refuse(QStringLiteral("entry %1 is a link").arg(e.filePath));
        const QString relative = safeRelativePath(e.filePath);
        if (relative.isEmpty() && !(e.isDir && QDir::cleanPath(e.filePath) == QLatin1String(".")))
            return refuse(QStringLiteral("entry %1 points outside the folder").arg(e.filePath));
        const QString target = QDir::cleanPath(root + QLatin1Char('/') + relative);
        if (!isInside(target, root) && target != root)
            return refuse(QStringLiteral("entry %1 points outside the folder").arg(e.filePath));
        if (target == archiveName)
            return refuse(QStringLiteral("entry %1 would replace the archive").arg(e.filePath));
        if (e.size < 0 || (total += e.size) > kMaxTotalBytes)
            return refuse(QStringLiteral("the archive unpacks to more than %1 bytes").arg(kMaxTotalBytes));
        plan.append({e, target});
    }

    for (const auto &step : plan) {
        const QZipReader::FileInfo &e = step.first;
        const QString &target = step.second;
        const QString dir = e.isDir ? target : QFileInfo(target).absolutePath();
        if (!QDir().mkpath(dir))
            return refuse(QStringLiteral("cannot create %1").arg(dir));
        // A link left in the folder must not carry the files elsewhere.
        const QString realDir = QFileInfo(dir).canonicalFilePath();
        const QString realRoot = QFileInfo(root).canonicalFilePath();
        if (realDir != realRoot && !isInside(realDir, realRoot))
            return refuse(QStringLiteral("%1 leads outside the folder").arg(dir));
        if (e.isDir)
            continue;
        const QByteArray data = reader.fileData(e.filePath);
        if (data.size() != e.size || reader.status() != QZipReader::NoError)
            return refuse(QStringLiteral("entry %1 cannot be read").arg(e.filePath));
        QSaveFile out(target);
        if (!out.open(QIODevice::WriteOnly) || out.write(data) != data.size() || !out.commit())
            return refuse(QStringLiteral("cannot write %1: %2").arg(target, out.errorString()));
    }
    reader.close();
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
