#pragma once
#include "presets.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

// The only reader of the device catalogue "devices.db" in the program folder:
// firmware version -> firmware group, and per group the supported command
// numbers, pages and form element items; plus presets and status-bit texts.
// Tables are addressed by name and their columns by position.
class DB_Worker : public QObject
{
    Q_OBJECT
public:
    explicit DB_Worker(QObject *parent = nullptr);
    ~DB_Worker() override;

    // Table names reach SQL only after this check (letters, digits, '_').
    static bool isValidTableName(const QString &name);

    // The catalogue's texts (combo items, presets, status bits) are Russian;
    // this gives one in the user's language (translation context "DB_Worker").
    static QString translated(const QString &catalogueText);
    // A form element item ("text" or "text:code...") with its text translated.
    static QString translatedItem(const QString &item);
    // The status-bit texts (name, text for 0, text for 1) translated.
    static QMap<int, QStringList> translated(const QMap<int, QStringList> &statusBits);

public slots:
    bool checkDb();
    QString getFwGroup(QString curFwVer, QString devId);
    void setCurrentFwGroup(QString fwGroup);
    bool checkSupportedCmd(int cmd);
    QList<int> getCommandList();
    QList<GPRS_CONFIG> getProviderList();
    QList<GPS_CONFIG> getGpsList();
    bool checkSupportPage(QString pageName);
    QStringList getFormElements(QString elementName);
    QMap<int, QStringList> getStatusBits();
    void closeDb();

private:
    // One row of the current firmware group table, read whole when the group
    // becomes current so that later lookups do not depend on the connection.
    struct GroupRow
    {
        bool cmdNull = true;
        QString cmd;
        QString page;
        QString element;
    };

    QString dbPath() const;
    // A table or column the program reads that the open catalogue lacks
    // ("gpsList", "statusBits.text_1"): a model's version table, a firmware
    // group a version table names, the preset and status-bit tables; empty
    // when the catalogue is whole.
    QString missingTable();
    bool openForReading();  // opens the connection when closed; logs on failure
    // Every row of a table in stored order (or by column 0 ascending); false when
    // the name is refused or the table cannot be read.
    bool readTable(const QString &table, bool sortByFirst, QList<QVariantList> *rows);

    // The model and firmware group tables are read again on every
    // identification; their rows are kept while the catalogue file stays the
    // one they came from (same path, size and times). A replaced file drops
    // them and the open connection with them.
    struct FileStamp
    {
        QString path;
        qint64 size = -1;
        QDateTime modified;
        QDateTime changed;
        bool operator==(const FileStamp &o) const
        {
            return path == o.path && size == o.size && modified == o.modified && changed == o.changed;
        }
    };
    FileStamp catalogueStamp() const;
    bool cachedRows(const QString &table, QList<QVariantList> *rows);
    void keepRows(const QString &table, const QList<QVariantList> &rows);
    void dropCachedRows();

    QSqlDatabase database;
    QHash<QString, QList<QVariantList>> rowCache;
    FileStamp rowCacheStamp;
    QVector<GroupRow> fwGroupRows;
    bool fwGroupReady = false;
    QList<int> supportedCommands;
};
