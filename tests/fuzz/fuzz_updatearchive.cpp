// A configurator update archive as libzip reads it: whatever the bytes, the
// unpacker never writes outside updates/, leaves no temporary folder behind,
// leaves a refused archive's folder as it was, and what it accepts is plain
// files with the start script among them. The check a download is judged by
// refuses what the install refuses, but for the file system's own failures.
#include "fuzzcheck.h"

#include "files_updates/updateunpacker.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <memory>

namespace {
std::unique_ptr<QTemporaryDir> root;

QStringList entriesBelow(const QString &dir)
{
    QStringList out;
    QDirIterator it(dir, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        out << it.next();
    out.sort();   // a file moved away and back may come in another order
    return out;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    Fuzz::silenceQtMessages();
    root.reset(new QTemporaryDir);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString app = root->filePath(QStringLiteral("app"));
    const QString folder = app + QStringLiteral("/updates");
    QDir(app).removeRecursively();
    FUZZ_CHECK(QDir().mkpath(folder), folder);
    const QString archive = folder + QStringLiteral("/update.zip");
    {
        QFile f(archive);
        FUZZ_CHECK(f.open(QIODevice::WriteOnly), archive);
        f.write(reinterpret_cast<const char *>(data), qint64(size));
    }
    // An update before it, which a refused archive must leave whole.
    {
        QFile before(folder + QStringLiteral("/before.txt"));
        FUZZ_CHECK(before.open(QIODevice::WriteOnly), before.fileName());
        before.write("before");
    }
    const QStringList before = entriesBelow(folder);
    QString checkWhy;
    const bool checked = UpdateUnpacker::checkArchive(archive, &checkWhy);
    FUZZ_CHECK(checked || !checkWhy.isEmpty(), QStringLiteral("judged unsound without a reason"));
    FUZZ_CHECK(entriesBelow(folder) == before, QStringLiteral("the check wrote into the folder"));
    QString why;
    const bool ok = UpdateUnpacker::installArchive(archive, folder, app, &why);
    FUZZ_CHECK(ok || !why.isEmpty(), QStringLiteral("refused without a reason"));
    FUZZ_CHECK(!ok || checked, QStringLiteral("installed what the check refused: ") + checkWhy);
    FUZZ_CHECK(ok || !checked || why.startsWith(QStringLiteral("cannot ")),
               QStringLiteral("the check passed what the install refused: ") + why);
    FUZZ_CHECK(QDir(root->path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)
                   == QStringList{QStringLiteral("app")},
               QStringLiteral("written beside the program folder"));
    FUZZ_CHECK(QDir(app).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)
                   == QStringList{QStringLiteral("updates")},
               QStringLiteral("something left beside updates/"));
    for (const QString &path : entriesBelow(folder)) {
        const QFileInfo info(path);
        FUZZ_CHECK(!info.isSymLink(), path);
        FUZZ_CHECK(info.isDir() || info.isFile(), path);
    }
    if (!ok) {
        FUZZ_CHECK(entriesBelow(folder) == before, QStringLiteral("a refused archive changed the folder"));
    } else {
        FUZZ_CHECK(QFileInfo(archive).isFile(), QStringLiteral("the archive did not stay in the folder"));
        FUZZ_CHECK(QFileInfo(folder + QStringLiteral("/startupd.cmd")).isFile(), QStringLiteral("no start script"));
        FUZZ_CHECK(!QFileInfo::exists(folder + QStringLiteral("/before.txt")),
                   QStringLiteral("the update before mixed into the new one"));
    }
    return 0;
}
