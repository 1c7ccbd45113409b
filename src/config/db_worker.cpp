/*
 * Reads the device catalogue, an SQLite file beside the program, and tells which commands, pages
 * and form elements a firmware takes. checkDb() gives the connection its path and read-only option
 * and tests the file; the readers then open it on demand. getFwGroup() turns a model and firmware
 * version into the name of a group table, and setCurrentFwGroup() loads that table into memory,
 * where the support queries look. Rows of version and group tables are cached under a stamp of the
 * file, while the provider, server and status bit lists are read afresh on each call.
 */
#include "db_worker.h"
#include "alphanum.h"

#include "config/configlog.h"
#include "platform/appdir.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {

// Log lines end with the console colour tag.
void logTagged(const QString &text, int colour)
{
    qCDebug(lcConfig).noquote() << text + QStringLiteral("/C:") + QString::number(colour);
}

void logPlain(const QString &text)
{
    qCDebug(lcConfig).noquote() << text;
}

// A NULL cell and a column beyond the row's end both read as empty text, so callers can address
// columns by position without checking the row's length.
QString cellText(const QVariantList &row, int column)
{
    if (column >= row.size() || row.at(column).isNull())
        return QString();
    return row.at(column).toString();
}

// Keeps apart what cellText() merges: the list readers skip a row whose first cell is NULL but
// take one whose first cell is empty text.
bool cellNull(const QVariantList &row, int column)
{
    return column >= row.size() || row.at(column).isNull();
}

} // namespace

DB_Worker::DB_Worker(QObject *parent)
    : QObject(parent)
{
    // One catalogue reader per program: reuse the default connection when an
    // earlier reader left one behind instead of replacing it under its feet.
    const QString name = QLatin1String(QSqlDatabase::defaultConnection);
    // The false argument keeps database() from opening the connection just to look at its driver.
    // A default connection of another driver is replaced by addDatabase(), which takes the same
    // name.
    if (QSqlDatabase::contains(name) && QSqlDatabase::database(name, false).driverName() == QLatin1String("QSQLITE"))
        database = QSqlDatabase::database(name, false);
    else
        database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"));
}

// The connection stays registered, so a later DB_Worker finds it in its constructor.
DB_Worker::~DB_Worker() = default;

// The catalogue's own text is the lookup key in the context "DB_Worker"; a text without a
// translation comes back as it is.
QString DB_Worker::translated(const QString &catalogueText)
{
    const QByteArray source = catalogueText.toUtf8();
    return QCoreApplication::translate("DB_Worker", source.constData());
}

// Only the part before the first colon is looked up, the rest is put back untouched: "Mode:3"
// becomes the translation of "Mode" followed by ":3".
QString DB_Worker::translatedItem(const QString &item)
{
    const int colon = item.indexOf(QLatin1Char(':'));
    if (colon < 0)
        return translated(item);
    return translated(item.left(colon)) + item.mid(colon);
}

// Bit numbers and the order of the texts under each stay as they were, since readers of the list
// go by position.
QMap<int, QStringList> DB_Worker::translated(const QMap<int, QStringList> &statusBits)
{
    QMap<int, QStringList> result;
    for (auto it = statusBits.cbegin(); it != statusBits.cend(); ++it) {
        QStringList texts;
        for (const QString &text : it.value())
            texts << translated(text);
        result.insert(it.key(), texts);
    }
    return result;
}

// A table name cannot be bound as a query parameter, so it ends up in the SQL text itself; this
// limits what may get there. "orvo500" passes; an empty name or one with a blank or a quote does
// not.
bool DB_Worker::isValidTableName(const QString &name)
{
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z0-9_]+$"));
    return pattern.match(name).hasMatch();
}

QString DB_Worker::dbPath() const
{
    return Platform::applicationDir() + QStringLiteral("/devices.db");
}

// Path and options have to be set before open(), which is when the driver uses them. The
// connection is closed again at the end but keeps both, so later readers only need to open it.
bool DB_Worker::checkDb()
{
    dropCachedRows();
    const QString path = dbPath();
    // Tested first so that a missing catalogue gets its own log line instead of a general open
    // error.
    if (!QFile::exists(path)) {
        logPlain(QStringLiteral("Database NOT exists."));
        return false;
    }
    database.setDatabaseName(path);
    // The catalogue is data shipped with the program; never write to it.
    database.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
    // False when the SQLite driver could not be loaded; opening would be pointless then.
    if (!database.isValid()) {
        logPlain(QStringLiteral("DB Error: ") + database.lastError().text());
        return false;
    }
    if (!database.open()) {
        logPlain(QStringLiteral("Error open DB."));
        logPlain(database.lastError().text());
        return false;
    }

    bool result = false;
    {
        // The inner block ends the query's life before database.close() below; a query still alive
        // would hold on to the connection.
        QSqlQuery query(database);
        if (query.exec(QStringLiteral("PRAGMA integrity_check;"))) {
            // The statement succeeds on a damaged file too; only a single "ok"
            // row means the file is sound.
            QStringList findings;
            while (query.next())
                findings << query.value(0).toString();
            if (findings == QStringList{QStringLiteral("ok")}) {
                // A sound file may still be empty or lack a table: the program
                // would then read nothing and call the firmware unknown.
                const QString missing = missingTable();
                if (missing.isEmpty()) {
                    logTagged(QStringLiteral("DB check OK"), 17);
                    result = true;
                } else {
                    logPlain(QStringLiteral("Error DB! Table or column missing: ") + missing);
                }
            } else {
                // SQLite may report many findings, some with line breaks; they are joined and
                // flattened to keep the log entry on one line.
                logPlain(QStringLiteral("Error DB! ")
                         + findings.join(QStringLiteral("; ")).replace(QLatin1Char('\n'), QLatin1Char(' ')));
            }
        } else {
            logPlain(QStringLiteral("Error DB! ") + query.lastError().text());
        }
    }
    database.close();
    return result;
}

namespace {

// What the program reads of the catalogue, by position: each table with the
// columns it needs at least (named as the shipped catalogue names them).
struct NeededTable
{
    const char *name;
    // Only the number of columns is compared with the table; the names serve to say which one is
    // lacking.
    QStringList columns;
};

// The order is the one getFwGroup() reads by: cell 0 is the version range, cell 1 the group's
// table name.
const QStringList kVersionColumns{QStringLiteral("version"), QStringLiteral("fw_group")};
const QStringList kGroupColumns{QStringLiteral("cmd"), QStringLiteral("page"), QStringLiteral("element")};

// The models this configurator sets up; each has its table of firmware versions.
const QStringList kModels{QStringLiteral("500"), QStringLiteral("501"), QStringLiteral("510")};

// The columns stand in the order getGpsList(), getProviderList() and getStatusBits() read them; a
// further column read there needs its entry here.
const NeededTable kListTables[] = {
    {"gpsList", {QStringLiteral("name"), QStringLiteral("ip"), QStringLiteral("port"), QStringLiteral("icon")}},
    {"gprsList",
     {QStringLiteral("name"), QStringLiteral("apn"), QStringLiteral("user"), QStringLiteral("pass"),
      QStringLiteral("icon")}},
    {"statusBits", {QStringLiteral("bit"), QStringLiteral("name"), QStringLiteral("text_0"), QStringLiteral("text_1")}},
};

} // namespace

// Returns the first gap found as "table" or "table.column", or an empty text when nothing is
// lacking. The connection must be open.
QString DB_Worker::missingTable()
{
    QSqlQuery names(database);
    if (!names.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'")))
        return QStringLiteral("sqlite_master");
    QStringList tables;
    while (names.next())
        tables << names.value(0).toString();
    // A table that is there with fewer columns than are read by position is as
    // good as missing: the reader would get empty texts where data belongs.
    auto lacking = [this, &tables](const QString &table, const QStringList &columns) -> QString {
        if (!tables.contains(table))
            return table;
        const int present = database.record(table).count();
        // Columns count from 0, so the number present is also the index of the first one lacking:
        // a gpsList with 3 columns gives "gpsList.icon". Additional columns do no harm.
        if (present < columns.size())
            return table + QLatin1Char('.') + columns.at(present);
        return QString();
    };

    // Every model's version table, any further one the catalogue brings, and
    // every firmware group they name.
    static const QRegularExpression versionTable(QStringLiteral("^orvo\\d+$"));
    // The known models go in whether or not their tables exist, so an absent one is reported;
    // tables found by pattern are added after them without duplicates.
    QStringList models;
    for (const QString &model : kModels)
        models << QStringLiteral("orvo") + model;
    for (const QString &table : tables.filter(versionTable)) {
        if (!models.contains(table))
            models << table;
    }
    for (const QString &model : qAsConst(models)) {
        const QString missing = lacking(model, kVersionColumns);
        if (!missing.isEmpty())
            return missing;
        QSqlQuery groups(database);
        if (!groups.exec(QStringLiteral("SELECT * FROM \"%1\"").arg(model)))
            return model;
        while (groups.next()) {
            const QString group = groups.value(1).toString();
            // The group name is later used as a table name, and readTable() refuses one that
            // breaks the naming rule, so such a catalogue fails here already.
            if (group.isEmpty() || !isValidTableName(group))
                return model + QLatin1Char('.') + kVersionColumns.at(1);
            const QString missingGroup = lacking(group, kGroupColumns);
            if (!missingGroup.isEmpty())
                return missingGroup;
        }
    }
    for (const NeededTable &table : kListTables) {
        const QString missing = lacking(QLatin1String(table.name), table.columns);
        if (!missing.isEmpty())
            return missing;
    }
    return QString();
}

// A connection already open is used as it is. The list readers leave it open afterwards, unlike
// getFwGroup(); closeDb() ends it.
bool DB_Worker::openForReading()
{
    if (database.isOpen())
        return true;
    if (!database.open()) {
        logPlain(QStringLiteral("Error open DB: ") + database.lastError().text());
        return false;
    }
    return true;
}

// Identifies the file behind the connection. When it is absent only the path is filled in, and the
// negative size that cachedRows() and keepRows() test for stands for no file.
DB_Worker::FileStamp DB_Worker::catalogueStamp() const
{
    FileStamp stamp;
    stamp.path = database.databaseName();
    const QFileInfo info(stamp.path);
    if (stamp.path.isEmpty() || !info.exists())
        return stamp;
    stamp.size = info.size();
    stamp.modified = info.lastModified();
    // Tells apart a file that was swapped for one of the same size and modification time.
    stamp.changed = info.metadataChangeTime();
    return stamp;
}

// True, with `rows` filled, only on a hit. It also renews the stamp when the file has changed, so
// it has to run before the table is read and handed to keepRows().
bool DB_Worker::cachedRows(const QString &table, QList<QVariantList> *rows)
{
    const FileStamp stamp = catalogueStamp();
    if (!(stamp == rowCacheStamp)) {
        dropCachedRows();
        // A connection still open reads the file it was opened on.
        if (database.isOpen())
            database.close();
        rowCacheStamp = stamp;
    }
    if (stamp.size < 0)
        return false;
    const auto it = rowCache.constFind(table);
    if (it == rowCache.constEnd())
        return false;
    *rows = it.value();
    return true;
}

// Files the rows under the stamp the last cachedRows() took; without a file behind that stamp
// nothing is kept.
void DB_Worker::keepRows(const QString &table, const QList<QVariantList> &rows)
{
    if (rowCacheStamp.size >= 0)
        rowCache.insert(table, rows);
}

// Rows and stamp go together, as a stamp vouches only for rows read while it was current.
void DB_Worker::dropCachedRows()
{
    rowCache.clear();
    rowCacheStamp = FileStamp();
}

// Needs an open connection. `rows` is emptied first, so after a refused name or a failed query the
// caller holds no leftovers; true with no rows can simply be an empty table.
bool DB_Worker::readTable(const QString &table, bool sortByFirst, QList<QVariantList> *rows)
{
    rows->clear();
    if (!isValidTableName(table)) {
        qCWarning(lcConfig).noquote() << "Catalogue table name refused:" << table;
        return false;
    }
    QString sql = QStringLiteral("SELECT * FROM ")
                  + database.driver()->escapeIdentifier(table, QSqlDriver::TableName);
    if (sortByFirst)
        sql += QStringLiteral(" ORDER BY 1 ASC");
    QSqlQuery query(database);
    // The rows are copied out in a single pass, so the driver need not buffer them for going back.
    // This must be set before exec().
    query.setForwardOnly(true);
    if (!query.exec(sql))
        return false;
    const int columns = query.record().count();
    while (query.next()) {
        QVariantList row;
        row.reserve(columns);
        for (int c = 0; c < columns; ++c)
            row << query.value(c);
        rows->append(row);
    }
    return true;
}

// Looks in the model's table ("500" gives "orvo500") for the row whose range covers the version
// and returns its group name, or an empty text when nothing fits or the table cannot be read.
QString DB_Worker::getFwGroup(QString curFwVer, QString devId)
{
    QString result;
    // setCurrentFwGroup() only appends to this list, so this call has to come before it or the
    // commands of two groups would mix.
    supportedCommands.clear();

    const QString table = QStringLiteral("orvo") + devId;
    QList<QVariantList> rows;
    const bool cached = cachedRows(table, &rows);
    // Cached rows need no connection at all; it is opened only when the table has to be read.
    if (!cached && !database.isOpen() && !database.open()) {
        logPlain(QStringLiteral("DB Error: ") + database.lastError().text());
        return result;
    }
    logPlain(QStringLiteral("DataBase open OK"));
    logPlain(QStringLiteral("Set model device: ") + table);
    if (!cached) {
        if (!readTable(table, false, &rows)) {
            logTagged(QStringLiteral("Set model ERROR!"), 12);
            database.close();
            return result;
        }
        keepRows(table, rows);
    }
    logPlain(QStringLiteral("Set model OK!"));

    QStringList bounds;
    int hitRow = -1;
    for (int r = 0; r < rows.size(); ++r) {
        // A cell such as "1.2.1-1.2.5" gives both bounds, and version "1.2.3" falls between them.
        // A cell without a dash leaves the upper bound empty.
        const QStringList parts = cellText(rows.at(r), 0).split(QLatin1Char('-'));
        const QString lower = parts.value(0);
        const QString upper = parts.value(1);
        bounds << lower << upper;
        // The search goes on after a hit, so where several rows match the last one decides,
        // whether it matched by a bound or by its range.
        if (AlphaNum::compare(lower, curFwVer) == 0 || AlphaNum::compare(upper, curFwVer) == 0) {
            logTagged(QStringLiteral("cur fw found explicitly!"), 10);
            hitRow = r;
        } else if (AlphaNum::compare(lower, curFwVer) < 0 && AlphaNum::compare(upper, curFwVer) > 0) {
            logTagged(QStringLiteral("cur fw found in range!"), 10);
            hitRow = r;
        }
    }

    // No row matched. A version above the highest bound takes that bound's group: with the single
    // row "1.2.1-1.2.5", "1.3.0" gets its group. One below the lowest bound or in a gap between
    // ranges, such as "1.1.0", gets none.
    if (hitRow < 0 && !bounds.isEmpty()) {
        const QString highest = AlphaNum::sort(bounds).constLast();
        if (AlphaNum::compare(highest, curFwVer) < 0) {
            logPlain(QStringLiteral("SELECTED LAST FW IN DB: ") + highest);
            // The group is that of the row naming the highest bound itself, not
            // of the first row whose cell merely contains its text.
            for (int r = 0; r < rows.size() && hitRow < 0; ++r) {
                const QStringList parts = cellText(rows.at(r), 0).split(QLatin1Char('-'));
                if (parts.value(0) == highest || parts.value(1) == highest)
                    hitRow = r;
            }
        } else {
            database.close();
            return result;
        }
    } else if (hitRow < 0) {
        database.close();
        return result;
    }

    // The row that hit decides; a lookup by containment would let "1.2.1"
    // land on a later row such as "1.2.10-...".
    result = cellText(rows.at(hitRow), 1);
    if (result.isEmpty())
        logTagged(QStringLiteral("FW Not found"), 17);
    else
        logTagged(QStringLiteral("FW Group: ") + result, 17);
    database.close();
    return result;
}

// Loads the group's rows for the support queries and adds their command numbers to
// supportedCommands. Call it with the name getFwGroup() returned.
void DB_Worker::setCurrentFwGroup(QString fwGroup)
{
    QList<QVariantList> rows;
    const bool cached = cachedRows(fwGroup, &rows);
    if (!cached && !database.isOpen() && !database.open()) {
        logPlain(QStringLiteral("DB Error: ") + database.lastError().text());
        return;
    }
    // Emptied only once the rows are cached or the connection is open, so a failed open leaves the
    // previous group in use.
    fwGroupRows.clear();
    if (!cached) {
        if (!readTable(fwGroup, false, &rows))
            return;   // an unreadable group answers nothing; fwGroupReady keeps its value
        keepRows(fwGroup, rows);
    }

    for (const QVariantList &row : qAsConst(rows)) {
        GroupRow g;
        g.cmdNull = cellNull(row, 0);
        g.cmd = cellText(row, 0);
        g.page = cellText(row, 1);
        g.element = cellText(row, 2);
        fwGroupRows.append(g);
        // A row with a NULL command can still name a page or form element, so it is kept above but
        // adds no number here.
        if (!g.cmdNull)
            supportedCommands.append(g.cmd.toInt());
    }

    QStringList numbers;
    for (int n : qAsConst(supportedCommands))
        numbers << QString::number(n);
    logTagged(QStringLiteral("Supported commands: (") + numbers.join(QStringLiteral(", ")) + QLatin1Char(')'), 12);
    fwGroupReady = true;
}

// Compares as text with the plain decimal form, so 7 matches a cell "7" but not "07". The answer
// is false until a group has been loaded.
bool DB_Worker::checkSupportedCmd(int cmd)
{
    if (!fwGroupReady)
        return false;
    const QString key = QString::number(cmd);
    for (const GroupRow &row : qAsConst(fwGroupRows)) {
        if (row.cmd.compare(key, Qt::CaseInsensitive) == 0) {
            bool ok = false;
            const int value = row.cmd.toInt(&ok);
            return ok && value == cmd;
        }
    }
    return false;
}

// Numbers stand in row order with repeats kept. The list outlives closeDb() and is emptied by the
// next getFwGroup().
QList<int> DB_Worker::getCommandList()
{
    logTagged(QStringLiteral("*-*-*-*-*-*-*-*-*-*-*-*-*-*-*-*-*-*-*-*-*-*-*-*-*-*"), 17);
    return supportedCommands;
}

// The first row equal but for case settles the answer, and it must then match exactly: asked for
// "GPS", a first row "Gps" gives false.
bool DB_Worker::checkSupportPage(QString pageName)
{
    if (!fwGroupReady)
        return false;
    for (const GroupRow &row : qAsConst(fwGroupRows)) {
        if (row.page.compare(pageName, Qt::CaseInsensitive) == 0)
            return row.page == pageName;
    }
    return false;
}

// A cell reads "name;a,b,c", and asking for "name" returns a, b and c. The first row starting with
// the name, in any case, decides, so row order matters. A cell with nothing after the name gives a
// list of one empty text, not an empty list.
QStringList DB_Worker::getFormElements(QString elementName)
{
    if (!fwGroupReady)
        return {};
    for (const GroupRow &row : qAsConst(fwGroupRows)) {
        if (row.element.startsWith(elementName, Qt::CaseInsensitive)) {
            const QStringList parts = row.element.split(QLatin1Char(';'));
            if (parts.value(0) != elementName)
                return {};
            return parts.value(1).split(QLatin1Char(','));
        }
    }
    return {};
}

// Sorted by name. An empty list can mean an empty table as well as one that could not be opened or
// read.
QList<GPRS_CONFIG> DB_Worker::getProviderList()
{
    QList<GPRS_CONFIG> result;
    if (!openForReading())
        return result;
    QList<QVariantList> rows;
    if (!readTable(QStringLiteral("gprsList"), true, &rows))
        return result;
    for (const QVariantList &row : qAsConst(rows)) {
        if (cellNull(row, 0))
            continue;
        // The cells go in by position, so the order of the struct's fields and that of the table's
        // columns must stay in step.
        result.append(GPRS_CONFIG{cellText(row, 0), cellText(row, 1), cellText(row, 2),
                                  cellText(row, 3), cellText(row, 4)});
    }
    return result;
}

// Works as getProviderList() does, on the table gpsList with its four columns.
QList<GPS_CONFIG> DB_Worker::getGpsList()
{
    QList<GPS_CONFIG> result;
    if (!openForReading())
        return result;
    QList<QVariantList> rows;
    if (!readTable(QStringLiteral("gpsList"), true, &rows))
        return result;
    for (const QVariantList &row : qAsConst(rows)) {
        if (cellNull(row, 0))
            continue;
        result.append(GPS_CONFIG{cellText(row, 0), cellText(row, 1), cellText(row, 2), cellText(row, 3)});
    }
    return result;
}

// Each row adds three texts, the bit's name and those for 0 and 1. Rows sharing a bit number
// extend the same list, so two rows for bit 3 give six entries. No sorting is asked for, as the
// map orders the bits itself.
QMap<int, QStringList> DB_Worker::getStatusBits()
{
    QMap<int, QStringList> result;
    if (!openForReading())
        return result;
    QList<QVariantList> rows;
    if (!readTable(QStringLiteral("statusBits"), false, &rows))
        return result;
    for (const QVariantList &row : qAsConst(rows)) {
        if (cellNull(row, 0))
            continue;
        // A bit number that is not a number files under bit 0.
        const int bit = cellText(row, 0).toInt();
        result[bit] << cellText(row, 1) << cellText(row, 2) << cellText(row, 3);
    }
    return result;
}

// The support queries answer no from here until setCurrentFwGroup() runs again. The row cache
// stays, so with an unchanged file that call needs no new read.
void DB_Worker::closeDb()
{
    fwGroupReady = false;
    fwGroupRows.clear();
    if (database.isOpen()) {
        database.close();
        logTagged(QStringLiteral("Close DB"), 17);
    }
}
