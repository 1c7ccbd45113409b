/*
 * Makes zip archives as test input in two ways. With libzip, entries are written to a file; build
 * does this in a temporary folder and hands back the bytes, and ofSize pads such an archive to an
 * exact length. Where headers must disagree with the data, the bytes are handled directly:
 * setDeclaredSize patches a finished archive, and zeroBomb lays out its own headers around
 * repeated deflate output.
 */
#include "zipbuilder.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include <zip.h>
#include <zlib.h>

namespace ZipBuilder {
namespace {
constexpr time_t kEntryTime = 1577836800;   // 2020-01-01
} // namespace

QByteArray build(const QList<Entry> &entries)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("built.zip"));
    if (!dir.isValid() || !write(path, entries))
        return QByteArray();
    // Declared after dir, so the file is closed before the temporary folder is removed.
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool write(const QString &path, const QList<Entry> &entries)
{
    int error = 0;
    zip_t *zip = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!zip)
        return false;
    // libzip reads the sources when the archive is closed.
    QList<QByteArray> kept;
    bool ok = true;
    for (const Entry &e : entries) {
        const QByteArray name = e.name.toUtf8();
        zip_int64_t index = -1;
        if (e.kind == Entry::Dir) {
            index = zip_dir_add(zip, name.constData(), ZIP_FL_ENC_UTF_8);
        } else {
            // The list shares ownership of the bytes, so the pointer given to libzip stays valid
            // until the close, even when the list grows.
            kept.append(e.data);
            zip_source_t *source = zip_source_buffer(zip, kept.last().constData(), zip_uint64_t(kept.last().size()), 0);
            index = source ? zip_file_add(zip, name.constData(), source, ZIP_FL_ENC_UTF_8) : -1;
            // A successful zip_file_add takes over the source; after a failed one it still belongs
            // to the caller.
            if (index < 0 && source)
                zip_source_free(source);
        }
        if (index < 0) {
            ok = false;
            break;
        }
        // The high 16 bits hold the Unix mode: 0120000 marks a symbolic link, 0777 its
        // permissions.
        if (e.kind == Entry::Link)
            zip_file_set_external_attributes(zip, zip_uint64_t(index), 0, ZIP_OPSYS_UNIX, 0120777u << 16);
        if (e.kind == Entry::File)
            zip_set_file_compression(zip, zip_uint64_t(index), e.stored ? ZIP_CM_STORE : ZIP_CM_DEFLATE, 0);
        // One time for every entry: the same entries make the same bytes.
        zip_file_set_mtime(zip, zip_uint64_t(index), kEntryTime, 0);
    }
    if (!ok) {
        zip_discard(zip);
        return false;
    }
    return zip_close(zip) == 0;
}

QByteArray ofSize(int size, int seed)
{
    auto archive = [seed](int dataBytes) {
        QByteArray data(qMax(0, dataBytes), Qt::Uninitialized);
        // 13 * 256 is 0 modulo 256, so without i >> 8 the bytes would repeat every 256. With seed
        // 0, byte 0 is 0 and byte 256 is 1.
        for (int i = 0; i < data.size(); ++i)
            data[i] = char((i + seed) * 13 + (i >> 8));
        return build({{Entry::File, QStringLiteral("startupd.cmd"), "copy bin\\*.* .\n", true},
                      {Entry::File, QStringLiteral("bin/data.bin"), data, true}});
    };
    // Stored entries: the archive grows byte for byte with the data.
    const int overhead = archive(0).size();
    // With an overhead of 300, a size of 1000 leaves 700 data bytes.
    return size < overhead ? QByteArray() : archive(size - overhead);
}

int firstDataOffset(const QByteArray &zip)
{
    // A local header has 30 fixed bytes, then the name and the extra field, whose lengths stand at
    // 26 and 28. A 12-byte name without extra field gives 42.
    const auto *raw = reinterpret_cast<const uchar *>(zip.constData());
    return 30 + qFromLittleEndian<quint16>(raw + 26) + qFromLittleEndian<quint16>(raw + 28);
}

void setDeclaredSize(QByteArray &zip, quint32 size)
{
    // The first match counts, so the entry's data must not contain this signature. Without a match
    // only the local header is patched.
    const int central = zip.indexOf(QByteArray("PK\x01\x02", 4));
    for (const int at : {22, central < 0 ? -1 : central + 24}) {
        for (int i = 0; at >= 0 && i < 4 && at + i < zip.size(); ++i)
            zip[at + i] = char((size >> (8 * i)) & 0xff);
    }
}

namespace {
void append16(QByteArray &out, quint16 v)
{
    uchar b[2];
    qToLittleEndian(v, b);
    out.append(reinterpret_cast<const char *>(b), 2);
}
void append32(QByteArray &out, quint32 v)
{
    uchar b[4];
    qToLittleEndian(v, b);
    out.append(reinterpret_cast<const char *>(b), 4);
}

// Raw deflate of `size` zero bytes ended by a full flush: the next copy of
// it needs nothing that came before, so copies can follow one another.
QByteArray zeroSegment(int size)
{
    z_stream z = {};
    // Negative window bits give raw deflate without the zlib wrapper, as zip entries need.
    deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
    const QByteArray zeros(size, '\0');
    QByteArray out(int(deflateBound(&z, uLong(size))) + 64, Qt::Uninitialized);
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(zeros.constData()));
    z.avail_in = uInt(size);
    z.next_out = reinterpret_cast<Bytef *>(out.data());
    z.avail_out = uInt(out.size());
    // The flush ends on a byte boundary and sets no final-block bit, so segments can be joined
    // bytewise.
    deflate(&z, Z_FULL_FLUSH);
    out.resize(int(z.total_out));
    deflateEnd(&z);
    return out;
}
} // namespace

QByteArray zeroBomb(const QString &name, quint32 declaredSize, qint64 inflatedSize)
{
    constexpr int kSegment = 16 * 1024 * 1024;
    const QByteArray segment = zeroSegment(kSegment);
    QByteArray data;
    // Rounds up to whole segments: 20 MiB would give two, 32 MiB.
    for (qint64 done = 0; done < inflatedSize; done += kSegment)
        data += segment;
    data += QByteArray("\x03\x00", 2);   // an empty final block
    const QByteArray fileName = name.toUtf8();
    const quint32 crc = quint32(crc32(0L, Z_NULL, 0));   // never reached: the size gives it away first

    // The fields the local and the central header share, from the version
    // needed to the extra field's length.
    auto entryFields = [&](QByteArray &out) {
        append16(out, 20);
        append16(out, 0);
        append16(out, 8);
        append16(out, 0);
        append16(out, 0x21);
        append32(out, crc);
        // The compressed size is true, so a reader finds the entry's end; the next field carries
        // the chosen claim.
        append32(out, quint32(data.size()));
        append32(out, declaredSize);
        append16(out, quint16(fileName.size()));
        append16(out, 0);
    };

    QByteArray zip;
    append32(zip, 0x04034b50);
    entryFields(zip);
    zip += fileName + data;
    const int central = zip.size();
    append32(zip, 0x02014b50);
    append16(zip, 20);   // made by
    entryFields(zip);
    append16(zip, 0);
    append16(zip, 0);
    append16(zip, 0);
    append32(zip, 0);
    // Offset of the local header: the entry starts the archive.
    append32(zip, 0);
    zip += fileName;
    const int centralSize = zip.size() - central;
    append32(zip, 0x06054b50);
    append16(zip, 0);
    append16(zip, 0);
    append16(zip, 1);
    append16(zip, 1);
    append32(zip, quint32(centralSize));
    append32(zip, quint32(central));
    append16(zip, 0);
    return zip;
}

} // namespace ZipBuilder
