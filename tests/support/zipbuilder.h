#pragma once
#include <QByteArray>
#include <QList>
#include <QString>

// Builds zip archives for the update tests with libzip, the library the
// configurator reads them with, plus the byte patches that make an archive
// lie about itself.
namespace ZipBuilder {

struct Entry
{
    enum Kind { File, Dir, Link };
    Kind kind = File;
    QString name;
    QByteArray data;   // a link's target for Link
    bool stored = false;   // kept as is instead of deflated
};

// The archive's bytes; empty when libzip refused to build it.
QByteArray build(const QList<Entry> &entries);
bool write(const QString &path, const QList<Entry> &entries);

// A sound archive of exactly `size` bytes (at least a few hundred): a start
// script and one stored file whose bytes vary with `seed`.
QByteArray ofSize(int size, int seed = 0);

// Sets the uncompressed size the first entry declares, in its local header
// and in the central directory alike.
void setDeclaredSize(QByteArray &zip, quint32 size);
// Where the first entry's data starts.
int firstDataOffset(const QByteArray &zip);

// An archive of one deflated entry `name` that declares `declaredSize` bytes
// and inflates to `inflatedSize` zero bytes (a multiple of 16 MiB), built
// without ever holding the inflated bytes: a few megabytes for gigabytes.
QByteArray zeroBomb(const QString &name, quint32 declaredSize, qint64 inflatedSize);

} // namespace ZipBuilder
