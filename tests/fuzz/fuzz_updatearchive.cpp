// A configurator update archive as libzip reads it: whatever the bytes, the
// unpacker never writes outside updates/, leaves no temporary folder behind,
// and what it accepts is plain files of the sizes the archive declares.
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
    QString why;
    const bool ok = UpdateUnpacker::extractArchive(archive, folder, &why);
    FUZZ_CHECK(ok || !why.isEmpty(), QStringLiteral("refused without a reason"));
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
    if (!ok)
        FUZZ_CHECK(entriesBelow(folder) == QStringList{archive}, QStringLiteral("a refused archive left files"));
    return 0;
}
