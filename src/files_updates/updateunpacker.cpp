/*
 * Judges a configurator update archive, unpacks it, puts the result in place of the old folder by
 * renaming, and launches the script inside. One reader serves both public entry points:
 * checkArchive runs it without a staging folder, so nothing is written, while installArchive gives
 * it a temporary folder and has the entries unpacked in the same pass. All names and declared
 * sizes are checked before any content is read, and the start script is rewritten before any
 * folder is moved. startUpdate runs the sequence on the updates folder beside the program and
 * reports the outcome through finished.
 */
#include "updateunpacker.h"

#include "files_updates/fileslog.h"
#include "platform/appdir.h"
#include "platform/updatelauncher.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <QSet>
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
    // Backslashes go first, so that "a\..\..\x" is split into its parts and its ".." is seen on
    // every platform.
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (path.isEmpty() || path.startsWith(QLatin1Char('/')) || (path.size() > 1 && path.at(1) == QLatin1Char(':')))
        return QString();
    QStringList parts;
    for (const QString &part : path.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        // A ".." refuses the whole path, even in "a/../b" where it would stay inside, so nothing
        // has to be resolved here.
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
    // Empty parts and "." vanish: "a//./b" gives "a/b". A path of nothing but "." comes out empty
    // like a refused one, and the caller has to tell the two apart.
    return parts.join(QLatin1Char('/'));
}

// The file type bits of a Unix mode, as archivers store them in the upper
// half of an entry's external attributes.
constexpr quint32 kUnixTypeMask = 0170000;
constexpr quint32 kUnixLink = 0120000;
constexpr quint32 kUnixFile = 0100000;
constexpr quint32 kUnixDir = 0040000;
constexpr int kReadBlock = 64 * 1024;
// Longest name of one file or folder, and of a whole path below the folder,
// that the file systems an update lands on take.
constexpr int kMaxNameBytes = 255;
constexpr int kMaxPathBytes = 1024;

struct ZipDiscard
{
    // Closes without writing anything back, on every early return as well.
    void operator()(zip_t *zip) const { zip_discard(zip); }
};
struct ZipFileClose
{
    void operator()(zip_file_t *file) const { zip_fclose(file); }
};

// Turns the bare number zip_open leaves behind into text. The text belongs to the error object, so
// it is copied before that is released.
QString libzipError(int code)
{
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    const QString text = QString::fromUtf8(zip_error_strerror(&error));
    zip_error_fini(&error);
    return text;
}

// An entry that passed the first pass. The second pass works from these alone, and opens entries
// by index, not by name.
struct Planned
{
    zip_uint64_t index;
    QString name;
    QString relative;   // below the folder
    bool isDir;
    qint64 size;        // as declared
    quint32 crc;        // as declared
};

} // namespace

UpdateUnpacker::UpdateUnpacker(QObject *parent)
    : QObject(parent)
{
}

// The two lines put before the archive's own script. "D:/Apps/conf" gives cd /D "D:\Apps\conf",
// where /D changes the drive too. The path is encoded in code page 866, the console's Cyrillic
// one, or in the local encoding when Qt has no such codec.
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
    // Carriage returns are dropped before line feeds are expanded: "a\r\nb\n" becomes
    // "a\r\nb\r\n", where expanding alone would double the first "\r".
    body.replace('\r', QByteArray());
    body.replace('\n', QByteArrayLiteral("\r\n"));
    return scriptHeader(programFolder) + body;
}

namespace {

// Reads the whole of `archive` and judges it; with `staging` (an empty
// folder) every entry is written below it as it is read.
bool readArchive(const QString &archive, const QString &staging, QString *why)
{
    // Logs the reason, hands it over when the caller wants it, and returns false, so each check
    // below can refuse in one statement.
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
    if (count < 0 || count > UpdateUnpacker::kMaxEntries)
        return refuse(QStringLiteral("%1 entries").arg(count));

    // First pass: only names, attributes and declared sizes. A bad last entry is thus found before
    // the first one is written.
    qint64 declared = 0;
    QList<Planned> plan;
    for (zip_uint64_t i = 0; i < zip_uint64_t(count); ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        const char *rawName = zip_get_name(zip.get(), i, ZIP_FL_ENC_RAW);
        // Size and checksum are what the second pass measures the content against, so an entry
        // lacking either cannot be judged.
        if (!rawName || zip_stat_index(zip.get(), i, 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE)
            || !(st.valid & ZIP_STAT_CRC))
            return refuse(QStringLiteral("entry %1 cannot be read: %2").arg(i).arg(zip_strerror(zip.get())));
        const QString name = QString::fromUtf8(zip_get_name(zip.get(), i, ZIP_FL_ENC_GUESS));
        zip_uint8_t system = 0;
        zip_uint32_t attributes = 0;
        zip_file_get_external_attributes(zip.get(), i, 0, &system, &attributes);
        // Attributes 0x81A40000 shift down to 0x81A4, octal 0100644, and mask to 0100000, a plain
        // file. Entries from other systems get 0, meaning no type is known, and are then told
        // apart by their name's ending.
        const quint32 unixType = system == ZIP_OPSYS_UNIX ? (attributes >> 16) & kUnixTypeMask : 0;
        const bool isDir =
            name.endsWith(QLatin1Char('/')) || name.endsWith(QLatin1Char('\\')) || unixType == kUnixDir;
        if (unixType == kUnixLink)
            qCDebug(lcFiles).noquote() << "SymLink:" << name;
        else if (isDir)
            qCDebug(lcFiles).noquote() << "Dir:" << name;
        else
            qCDebug(lcFiles).noquote() << "File:" << name << "size: " << st.size;
        // A link written to disk could lead later entries out of the folder.
        if (unixType == kUnixLink)
            return refuse(QStringLiteral("entry %1 is a link").arg(name));
        if (unixType != 0 && unixType != kUnixFile && unixType != kUnixDir)
            return refuse(QStringLiteral("entry %1 is no plain file or folder").arg(name));
        if (st.valid & ZIP_STAT_ENCRYPTION_METHOD && st.encryption_method != ZIP_EM_NONE)
            return refuse(QStringLiteral("entry %1 is encrypted").arg(name));

        // The names as stored are checked too: a reader may drop a leading "../".
        const QString relative = safeRelativePath(name);
        // An entry such as "./" names the folder itself: its relative path is empty without
        // pointing outside, so it is skipped, not refused.
        const bool selfDir = isDir && QDir::cleanPath(name) == QLatin1String(".");
        if ((relative.isEmpty() || safeRelativePath(QString::fromLatin1(rawName)).isEmpty()) && !selfDir)
            return refuse(QStringLiteral("entry %1 points outside the folder").arg(name));
        if (selfDir)
            continue;
        // What no file system takes is refused here, not half-way through writing.
        if (QFile::encodeName(relative).size() > kMaxPathBytes)
            return refuse(QStringLiteral("entry %1 has too long a name").arg(name));
        for (const QString &part : relative.split(QLatin1Char('/'))) {
            // Counted in encoded bytes, not characters: in UTF-8, 128 Cyrillic letters take 256
            // bytes and are refused.
            if (QFile::encodeName(part).size() > kMaxNameBytes)
                return refuse(QStringLiteral("entry %1 has too long a name").arg(name));
        }
        // The entry's own size is compared first, so the cast cannot wrap and the sum, itself
        // raised inside the condition, never exceeds twice the cap.
        if (st.size > quint64(UpdateUnpacker::kMaxTotalBytes)
            || (declared += qint64(st.size)) > UpdateUnpacker::kMaxTotalBytes)
            return refuse(QStringLiteral("the archive unpacks to more than %1 bytes").arg(UpdateUnpacker::kMaxTotalBytes));
        plan.append({i, name, relative, isDir, qint64(st.size), quint32(st.crc)});
    }

    // Paths as a file system that ignores case sees them: each file once, and
    // no path both a file and a folder (the folders of every entry count).
    QHash<QString, QString> files;
    QSet<QString> dirs;
    for (const Planned &e : plan) {
        const QStringList parts = e.relative.split(QLatin1Char('/'));
        // The file "a/b/c.txt" adds "a" and "a/b"; a folder entry "a/b" adds the same two, as its
        // bound is one higher to include itself.
        for (int n = 1; n < parts.size() + (e.isDir ? 1 : 0); ++n)
            dirs.insert(parts.mid(0, n).join(QLatin1Char('/')).toCaseFolded());
        if (e.isDir)
            continue;
        const QString folded = e.relative.toCaseFolded();
        if (files.contains(folded))
            return refuse(QStringLiteral("entry %1 is in the archive more than once").arg(e.name));
        files.insert(folded, e.name);
    }
    // Done after the loop because a folder may be listed later than the file it clashes with.
    for (auto it = files.cbegin(); it != files.cend(); ++it) {
        if (dirs.contains(it.key()))
            return refuse(QStringLiteral("entry %1 is both a file and a folder").arg(it.value()));
    }
    // installArchive moves the archive into the new folder, where an entry of this name would be
    // in its way.
    const QString archiveName = UpdateUnpacker::kArchiveName.toCaseFolded();
    if (files.contains(archiveName) || dirs.contains(archiveName))
        return refuse(QStringLiteral("an entry would replace the archive %1").arg(UpdateUnpacker::kArchiveName));
    if (dirs.contains(UpdateUnpacker::kScriptName.toCaseFolded()))
        return refuse(QStringLiteral("the start script %1 is a folder").arg(UpdateUnpacker::kScriptName));

    QByteArray buffer(kReadBlock, Qt::Uninitialized);
    qint64 unpacked = 0;
    for (const Planned &e : plan) {
        // Without staging this stays empty, which switches off every write below while the
        // reading, size and checksum tests still run.
        const QString staged = staging.isEmpty() ? QString() : staging + QLatin1Char('/') + e.relative;
        // Parents are made for each file too, since an archive need not list its folders.
        if (!staged.isEmpty() && !QDir().mkpath(e.isDir ? staged : QFileInfo(staged).absolutePath()))
            return refuse(QStringLiteral("cannot create the folder of %1").arg(e.name));
        if (e.isDir)
            continue;
        std::unique_ptr<zip_file_t, ZipFileClose> in(zip_fopen_index(zip.get(), e.index, 0));
        if (!in)
            return refuse(QStringLiteral("entry %1 cannot be read: %2").arg(e.name, zip_strerror(zip.get())));
        QFile out(staged);
        if (!staged.isEmpty() && !out.open(QIODevice::WriteOnly | QIODevice::Truncate))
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
            // Counted before writing: if an entry declaring 10 bytes yields 4096, none of that
            // block reaches the disk.
            written += n;
            unpacked += n;
            if (written > e.size || unpacked > UpdateUnpacker::kMaxTotalBytes)
                return refuse(QStringLiteral("entry %1 unpacks to more than the %2 bytes it declares").arg(e.name).arg(e.size));
            crc = crc32(crc, reinterpret_cast<const Bytef *>(buffer.constData()), uInt(n));
            if (!staged.isEmpty() && out.write(buffer.constData(), n) != n)
                return refuse(QStringLiteral("cannot write %1: %2").arg(staged, out.errorString()));
        }
        if (written != e.size)
            return refuse(QStringLiteral("entry %1 holds %2 of the %3 bytes it declares").arg(e.name).arg(written).arg(e.size));
        if (crc != e.crc)
            return refuse(QStringLiteral("entry %1 is damaged: its checksum does not match").arg(e.name));
        // QFile buffers its writes, so a full disk may show only here; closing in the destructor
        // would report nothing.
        if (!staged.isEmpty() && !out.flush())
            return refuse(QStringLiteral("cannot write %1: %2").arg(staged, out.errorString()));
    }
    return true;
}

} // namespace

const QString UpdateUnpacker::kArchiveName = QStringLiteral("update.zip");
const QString UpdateUnpacker::kScriptName = QStringLiteral("startupd.cmd");

// Unpacks every entry in memory, block by block, so it costs a full read of the archive. `why` may
// be null and is left alone on success.
bool UpdateUnpacker::checkArchive(const QString &archive, QString *why)
{
    return readArchive(archive, QString(), why);
}

// Replaces `folder` instead of merging into it: files there that the archive lacks are gone
// afterwards. `programFolder` only goes into the script's header.
bool UpdateUnpacker::installArchive(const QString &archive, const QString &folder, const QString &programFolder,
                                    QString *why)
{
    auto fail = [why](const QString &reason) {
        if (why)
            *why = reason;
        qCWarning(lcFiles).noquote() << "Update not installed:" << reason;
        return false;
    };
    const QString root = QDir::cleanPath(QDir(folder).absolutePath());
    // The temporary folders are made in this parent, so that the renames stay within one file
    // system.
    const QString parent = QFileInfo(root).absolutePath();
    const QString name = QFileInfo(root).fileName();
    if (!QDir().mkpath(parent))
        return fail(QStringLiteral("cannot create %1").arg(parent));
    // Everything is made beside the folder first; a refusal leaves the folder
    // as it was and the temporary one is removed with `staging`.
    QTemporaryDir staging(parent + QLatin1Char('/') + name + QStringLiteral(".unpacking-XXXXXX"));
    if (!staging.isValid())
        return fail(QStringLiteral("cannot create a temporary folder in %1").arg(parent));
    // The reader has already logged the refusal and filled `why`.
    if (!readArchive(archive, staging.path(), why))
        return false;

    const QString stagedScript = staging.filePath(kScriptName);
    // Stays empty when the archive has no script; the file written below then holds just the
    // header, so there is a script to start either way.
    QByteArray content;
    if (QFileInfo::exists(stagedScript)) {
        QFile script(stagedScript);
        if (!script.open(QIODevice::ReadOnly))
            return fail(QStringLiteral("cannot read %1: %2").arg(stagedScript, script.errorString()));
        content = script.readAll();
    }
    QSaveFile prepared(stagedScript);
    const QByteArray bytes = prepareScript(content, programFolder);
    if (!prepared.open(QIODevice::WriteOnly) || prepared.write(bytes) != bytes.size() || !prepared.commit())
        return fail(QStringLiteral("cannot write %1: %2").arg(stagedScript, prepared.errorString()));

    // Whole: the new folder takes the old one's place by renames, each undone
    // when a later one fails. The archive goes along when it lies there.
    const QFileInfo old(root);
    // exists() follows links and is false for a dangling one, which still occupies the name.
    const bool hadFolder = old.exists() || old.isSymLink();
    const QString archivePath = QDir::cleanPath(QFileInfo(archive).absoluteFilePath());
    // With /p/updates as root, /p/updates/update.zip is carried along, while /p/update.zip stays
    // where it is.
    const bool carried = hadFolder && QFileInfo(archivePath).absolutePath() == root;
    const QString carriedTo = staging.filePath(QFileInfo(archivePath).fileName());
    // Comes before the old folder moves, while this path still holds, and after readArchive has
    // closed the archive.
    if (carried && !QFile::rename(archivePath, carriedTo))
        return fail(QStringLiteral("cannot move %1 into the new folder").arg(archivePath));
    auto giveArchiveBack = [&] {
        if (carried)
            QFile::rename(carriedTo, archivePath);
    };
    QTemporaryDir aside(parent + QLatin1Char('/') + name + QStringLiteral(".previous-XXXXXX"));
    // A name inside the temporary folder, because the rename needs a target that does not exist
    // yet.
    const QString oldAside = aside.filePath(name);
    if (hadFolder && (!aside.isValid() || !QDir().rename(root, oldAside))) {
        giveArchiveBack();
        return fail(QStringLiteral("cannot move %1 aside").arg(root));
    }
    if (!QDir().rename(staging.path(), root)) {
        if (hadFolder)
            QDir().rename(oldAside, root);
        // Only after the old folder is back, since the archive's path lies inside it, and before
        // `staging` goes and deletes what it still holds.
        giveArchiveBack();
        return fail(QStringLiteral("cannot put the new %1 in place").arg(root));
    }
    // The unpacked files now live under the final name and no longer belong to the temporary
    // folder.
    staging.setAutoRemove(false);
    // The old folder goes with `aside`; a link there is removed, not followed.
    return true;
}

void UpdateUnpacker::startUpdate()
{
    const QString programFolder = Platform::applicationDir();
    const QString folder = programFolder + QStringLiteral("/updates");
    const QString archive = folder + QLatin1Char('/') + kArchiveName;
    if (!QFileInfo(archive).isFile()) {
        qCDebug(lcFiles) << "No update files. Updater closed";
        emit finished(NoArchive, QString());
        // Deferred to the event loop, so slots connected to finished can still use the object,
        // which must be on the heap. The other outcomes leave it alive.
        deleteLater();
        return;
    }
    QString why;
    if (!installArchive(archive, folder, programFolder, &why)) {
        emit finished(Refused, why);
        return;
    }

    const QString scriptPath = folder + QLatin1Char('/') + kScriptName;
    // The text sent with finished depends on the outcome: the script's path when it started or
    // failed to, the folder when the user is to run it.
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
