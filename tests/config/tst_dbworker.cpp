/*
 * Drives DB_Worker against a SQLite catalogue, devices.db, found through the application directory
 * override. A test either uses the shipped fixture as it stands or builds a changed copy in a
 * temporary directory, moves the override there and then creates its worker. The usual order of
 * calls is checkDb, then getFwGroup to turn a model and version into a group name, then
 * setCurrentFwGroup, after which commands, pages and form elements are answered from that group.
 * Presets and status bits come from tables of their own and need no group. Expected values are
 * written out here or read over a separate connection, so DB_Worker is not checked against itself.
 */
#include "config/db_worker.h"

#include "platform/appdir.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The macro has to expand to a string literal, since QStringLiteral builds the string while
// compiling. The fixture directory is read in place, so a test that changes a catalogue works on a
// copy.
const QString kFixtures = QStringLiteral(ORVO_FIXTURES_DIR);

// A catalogue in `dir`: the shipped one (or the one already there) with SQL
// statements applied, on a connection of its own.
bool writeCatalogue(const QString &dir, const QStringList &statements, bool fromShipped = true)
{
    const QString path = dir + QStringLiteral("/devices.db");
    // QFile::copy does not overwrite, so a directory that already holds devices.db needs
    // fromShipped = false. The copy takes over the permissions of its source, and a read-only
    // fixture would make every writing statement fail, hence the owner write bit.
    if (fromShipped
        && (!QFile::copy(kFixtures + QStringLiteral("/devices.db"), path)
            || !QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner)))
        return false;
    bool ok = true;
    {
        // The inner block ends the life of the database handle and the query before removeDatabase
        // runs; Qt warns that the connection is still in use if either one outlives it. A named
        // connection keeps this apart from the default one.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("writer"));
        db.setDatabaseName(path);
        ok = db.open();
        QSqlQuery q(db);
        // A failing statement is logged and the remaining ones still run. One failure is enough to
        // make the result false, so callers wrap the call in QVERIFY.
        for (const QString &s : statements) {
            if (!q.exec(s)) {
                qWarning() << s << q.lastError().text();
                ok = false;
            }
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("writer"));
    return ok;
}

// Rows of column 2 of a group table in the shipped catalogue, read independently of DB_Worker.
QStringList elementCells(const QString &group)
{
    // Stays empty when the catalogue cannot be opened or the table is missing, so the caller has
    // to check for that before looping over it, or the loop would pass without comparing anything.
    QStringList cells;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("reader"));
        db.setDatabaseName(kFixtures + QStringLiteral("/devices.db"));
        if (db.open()) {
            QSqlQuery q(db);
            // A group row may fill just some of its columns, so rows without an element are left
            // out here. The table name is pasted into the SQL, which suits the fixed group names
            // the tests pass.
            q.exec(QStringLiteral("SELECT element FROM %1 WHERE element IS NOT NULL").arg(group));
            while (q.next())
                cells << q.value(0).toString();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("reader"));
    return cells;
}

// The four number lists are joined in the order live, one-shot, series 1, series 2 and compared
// with getCommandList as a whole. The order inside each list therefore matters as much as its
// content: it has to follow the rows of the group tables.
const QList<int> kLive{5, 253, 15, 14, 2, 209, 210, 225, 249, 252};
const QList<int> kOneShot{4, 19, 34, 35, 48, 201, 269, 270, 200, 228};
const QList<int> kSeries1{101, 1, 109, 9, 107, 7, 144, 44, 103, 3, 113, 13, 157, 57, 203, 204, 153, 53,
                          146, 46, 116, 16, 27, 127, 25, 125, 143, 43, 140, 40, 208, 207, 202};
// Commands found just in the groups whose name ends in _2. For the _1 groups the same numbers are
// used the other way round, as commands that must be refused.
const QList<int> kSeries2{211, 212, 213, 214, 215, 216, 217, 218, 219, 220, 231, 232, 221, 222, 223, 224,
                          226, 227, 229, 230, 233, 234, 235, 236, 237, 238, 239, 240, 241, 242, 243, 244,
                          245, 246, 247, 248, 250, 251, 254, 255, 256, 257, 258, 259, 260, 261, 262, 263,
                          264, 265, 266, 267, 268, 271, 272};

// Every element the window, the status calculator and the debug dialog ask for.
const QStringList kAskedElements{
    "fls1Model", "fls2Model", "statusBitMask", "pstatic_checkBox", "roamingSim0Check", "roamingSim1Check",
    "extParamsGroupBox", "uploadPriorityBox", "rs485GroupBox", "rs485ComboBox", "rs485SpeedComboBox",
    "rs232GroupBox", "rs232ComboBox", "rs232SpeedComboBox", "rsToUsbGroupBox", "rsSourseComboBox",
    "rsSpeedComboBox", "aIn0comboBox", "aIn1comboBox", "dIn0comboBox", "dIn1comboBox", "outputCheckBox",
    "autoAnswerComboBox", "melodyComboBox", "mainServProtoComboBox", "canLogGroupBox", "onLineGroupBox",
    "hdopGroupBox", "rfidAdrGroupBox", "odometrCheckBox", "maxPackSizeLine", "extVoltageCb", "akbVoltageCb",
    "backUpPowerGroup", "idleBackupLineEdit", "standbyTimeLineEdit", "idleTimeLineEdit", "lightCheckBox",
    "storgeComboBox", "remoteCfgGroupBox", "owAdrGroupBox", "serverBox_2", "levelDbgcomboBox",
    "sourceDbgComboBox"};

} // namespace

// Qt Test runs the private slots as tests in the order they are declared. A slot named like a test
// with _data added fills that test's table, and the test then runs once for each row.
class TestDbWorker : public QObject
{
    Q_OBJECT
private slots:
    // Runs before every test and every data row, so each starts on the shipped catalogue. A test
    // with a catalogue of its own replaces the override afterwards.
    void init()
    {
        Platform::setApplicationDirOverride(kFixtures);
    }
    // Runs even when a QVERIFY has left the test early, so an override pointing into a temporary
    // directory that is already deleted does not reach the next test.
    void cleanup()
    {
        Platform::setApplicationDirOverride(QString());
    }

    void checkDbAcceptsShippedCatalogue()
    {
        DB_Worker w;
        QVERIFY(w.checkDb());
    }

    void checkDbRefusesMissingFile()
    {
        QTemporaryDir dir;
        Platform::setApplicationDirOverride(dir.path());
        DB_Worker w;
        // Has to be registered before the call that logs it. It also works as a check: the test
        // fails if exactly this message does not arrive.
        QTest::ignoreMessage(QtDebugMsg, "Database NOT exists.");
        QVERIFY(!w.checkDb());
    }

    // A damaged file, and a sound one that lacks a table or a column the
    // program reads (named in the log): refused at the start.
    void checkDbRefusesDamagedFile_data()
    {
        // The damage column holds either one keyword, for damage done to the file's bytes, or SQL
        // statements separated by semicolons. The missing column is the name expected in the log;
        // where it is empty, no message is demanded.
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QString>("missing");
        QTest::newRow("garbage header") << "header" << "";
        QTest::newRow("broken table page") << "page" << "";
        QTest::newRow("not a database") << "text" << "";
        // SQLite takes a file of zero bytes for a valid database without tables, so this case gets
        // past opening and is refused for the first table found missing, orvo500.
        QTest::newRow("empty file") << "empty" << "orvo500";
        for (const char *table : {"orvo500", "orvo501", "orvo510", "fw500_2", "fw510_1", "gpsList", "gprsList",
                                  "statusBits"})
            QTest::newRow(table) << QStringLiteral("DROP TABLE %1").arg(table) << table;
        // A table left with fewer columns than are read by position.
        const QStringList shortened{"orvo501 version", "fw510_2 cmd,page", "gpsList name,ip,port",
                                    "gprsList name,apn,user,pass", "statusBits bit,name,text_0"};
        // Matched to the list above by index: each entry names the column its partner leaves out.
        // "gpsList name,ip,port" keeps three columns, so the log must name gpsList.icon. Adding to
        // one list means adding to the other at the same place.
        const QStringList dropped{"orvo501.fw_group", "fw510_2.element", "gpsList.icon", "gprsList.icon",
                                  "statusBits.text_1"};
        for (int i = 0; i < shortened.size(); ++i) {
            // The first word is the table and the rest the columns to keep. "fw510_2 cmd,page"
            // gives fw510_2 and "cmd,page", so the three statements copy those two columns into a
            // table named kept, drop fw510_2 and give its name to the copy.
            const QString table = shortened.at(i).section(' ', 0, 0);
            const QString kept = shortened.at(i).section(' ', 1);
            QTest::newRow(qPrintable(dropped.at(i)))
                << QStringLiteral("CREATE TABLE kept AS SELECT %2 FROM %1;DROP TABLE %1;ALTER TABLE kept RENAME TO %1")
                       .arg(table, kept)
                << dropped.at(i);
        }
        // A version naming a group that is no table name at all.
        QTest::newRow("empty group name") << "INSERT INTO orvo510 VALUES ('9.9.9', '')" << "orvo510.fw_group";
    }

    void checkDbRefusesDamagedFile()
    {
        QFETCH(QString, damage);
        QFETCH(QString, missing);
        QTemporaryDir dir;
        const QString path = dir.path() + "/devices.db";
        QVERIFY(QFile::copy(kFixtures + "/devices.db", path));
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);

        // The position of the table to be damaged is asked from SQLite itself, so the test keeps
        // working if the fixture is rebuilt with another page size or table order.
        int rootPage = 0;
        int pageSize = 0;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "probe");
            db.setDatabaseName(path);
            QVERIFY(db.open());
            QSqlQuery q(db);
            QVERIFY(q.exec("SELECT rootpage FROM sqlite_master WHERE name = 'fw500_1'") && q.next());
            rootPage = q.value(0).toInt();
            QVERIFY(q.exec("PRAGMA page_size") && q.next());
            pageSize = q.value(0).toInt();
            db.close();
        }
        // The probe connection has to be gone before the bytes of the file are changed underneath
        // it.
        QSqlDatabase::removeDatabase("probe");
        // Page 1 starts with the 100-byte file header, so the offset worked out below holds just
        // for later pages.
        QVERIFY(rootPage > 1 && pageSize > 0);

        // A space tells SQL from the one-word keywords. The statements are applied to the copy
        // made above, hence false: asking for the shipped file again would fail on the existing
        // copy.
        if (damage.contains(' ')) {
            QVERIFY(writeCatalogue(dir.path(), damage.split(';'), false));
        }
        QFile f(path);
        // ReadWrite keeps the present content, so the writes below overwrite bytes in place unless
        // the file is first resized to zero.
        QVERIFY(f.open(QIODevice::ReadWrite));
        if (damage == "empty") {
            f.resize(0);
        } else if (damage == "header") {
            // 100 bytes is the whole SQLite file header, including the signature by which a
            // database is recognised.
            f.write(QByteArray(100, '\xAB'));
        } else if (damage == "page") {
            // The first cell pointer of the table page points far outside the page:
            // the file still opens and answers queries, but is not sound.
            QVERIFY(f.seek(qint64(rootPage - 1) * pageSize + 8));
            // A leaf page has an 8-byte header followed by two-byte cell pointers, high byte
            // first, so this makes the first pointer 65520. With root page 5 and pages of 4096
            // bytes the write lands at 4 * 4096 + 8 = 16392.
            f.write(QByteArray("\xFF\xF0", 2));
        } else if (damage == "text") {
            f.resize(0);
            f.write("this is no catalogue\n");
        }
        // Closing flushes the buffered bytes; without it checkDb could still see the undamaged
        // content.
        f.close();

        Platform::setApplicationDirOverride(dir.path());
        DB_Worker w;
        if (!missing.isEmpty())
            QTest::ignoreMessage(QtDebugMsg, qPrintable("Error DB! Table or column missing: " + missing));
        QVERIFY(!w.checkDb());
    }

    // An empty group means that no row applies. The rows walk the edges of each version range,
    // since that is where a wrong comparison shows.
    void firmwareGroup_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("group");

        QTest::newRow("500 lower bound") << "500" << "1.2.1" << "fw500_1";
        QTest::newRow("500 inside first range") << "500" << "1.2.5" << "fw500_1";
        QTest::newRow("500 upper bound") << "500" << "1.2.9" << "fw500_1";
        // Pins that version parts compare as numbers. As text, 1.2.10 sorts between 1.2.1 and
        // 1.2.9 and would be taken for fw500_1.
        QTest::newRow("500 1.2.10 is the second range") << "500" << "1.2.10" << "fw500_2";
        QTest::newRow("500 inside second range") << "500" << "1.5.3" << "fw500_2";
        QTest::newRow("500 second upper bound") << "500" << "1.9.99" << "fw500_2";
        QTest::newRow("500 single version") << "500" << "2.0.1" << "fw500_2";
        // 2.0.0 lies between the end of the second range, 1.9.99, and the single version 2.0.1. A
        // gap gives no group; the nearest range is not used instead.
        QTest::newRow("500 gap below the newest") << "500" << "2.0.0" << "";
        QTest::newRow("500 older than all") << "500" << "1.2.0" << "";
        // Unlike a gap, a version above all known ones falls back to the newest row, so firmware
        // newer than the catalogue still gets a group.
        QTest::newRow("500 newer than all takes the newest row") << "500" << "255.255.255" << "fw500_2";
        QTest::newRow("500 leading zero is no match") << "500" << "01.2.0" << "";
        QTest::newRow("501 lower bound") << "501" << "3.0.1" << "fw501_1";
        QTest::newRow("501 inside") << "501" << "3.1.0" << "fw501_1";
        QTest::newRow("501 upper bound") << "501" << "3.4.99" << "fw501_1";
        // One step above 3.4.99 and still below 3.5.0, so it belongs to neither range.
        QTest::newRow("501 gap") << "501" << "3.4.100" << "";
        QTest::newRow("501 second lower bound") << "501" << "3.5.0" << "fw501_2";
        QTest::newRow("501 second inside") << "501" << "3.5.2" << "fw501_2";
        QTest::newRow("501 newer than all") << "501" << "4.0.0" << "fw501_2";
        QTest::newRow("510 first") << "510" << "5.1.0" << "fw510_1";
        QTest::newRow("510 first upper") << "510" << "5.1.99" << "fw510_1";
        QTest::newRow("510 second") << "510" << "5.2.3" << "fw510_2";
        QTest::newRow("510 second lower") << "510" << "5.2.0" << "fw510_2";
        QTest::newRow("unknown model") << "999" << "1.2.5" << "";
        QTest::newRow("model without digits") << "" << "1.2.5" << "";
        QTest::newRow("model text with SQL") << "500 WHERE 1=0; DROP TABLE orvo500" << "1.2.5" << "";
    }

    void firmwareGroup()
    {
        QFETCH(QString, model);
        QFETCH(QString, version);
        QFETCH(QString, group);
        DB_Worker w;
        QVERIFY(w.checkDb());
        // The arguments go version first, then model, the reverse of the data columns. Both are
        // strings, so swapping them would still compile.
        QCOMPARE(w.getFwGroup(version, model), group);
        // The refused model text must not have reached SQL.
        QCOMPARE(w.getFwGroup("1.2.5", "500"), QString("fw500_1"));
    }

    void lookupTakesTheRowThatHit()
    {
        QTemporaryDir dir;
        // 1.2.10 is stored ahead of 1.2.1 on purpose: a lookup that accepted a mere text prefix
        // would answer grpTen for 1.2.1. In orvo901 the range and the single version overlap at
        // 1.5.0.
        QVERIFY(writeCatalogue(dir.path(), {
            "CREATE TABLE orvo900 (v TEXT, g TEXT)",
            "INSERT INTO orvo900 VALUES ('1.2.10', 'grpTen')",
            "INSERT INTO orvo900 VALUES ('1.2.1', 'grpOne')",
            "CREATE TABLE orvo901 (v TEXT, g TEXT)",
            "INSERT INTO orvo901 VALUES ('1.0.0-1.9.0', 'grpRange')",
            "INSERT INTO orvo901 VALUES ('1.5.0', 'grpSingle')",
            "CREATE TABLE orvo902 (v TEXT, g TEXT)",
            // The groups the versions name are there: a catalogue without them is damaged.
            "CREATE TABLE grpTen (cmd INTEGER, page TEXT, element TEXT)",
            "CREATE TABLE grpOne (cmd INTEGER, page TEXT, element TEXT)",
            "CREATE TABLE grpRange (cmd INTEGER, page TEXT, element TEXT)",
            "CREATE TABLE grpSingle (cmd INTEGER, page TEXT, element TEXT)",
        }));
        Platform::setApplicationDirOverride(dir.path());
        DB_Worker w;
        QVERIFY(w.checkDb());
        QCOMPARE(w.getFwGroup("1.2.1", "900"), QString("grpOne"));
        QCOMPARE(w.getFwGroup("1.2.10", "900"), QString("grpTen"));
        // Two rows hit: the later one decides.
        QCOMPARE(w.getFwGroup("1.5.0", "901"), QString("grpSingle"));
        // 1.4.0 lies in the range but is not the single version, which shows that the later row
        // wins just when it matches too.
        QCOMPARE(w.getFwGroup("1.4.0", "901"), QString("grpRange"));
        // No rows at all.
        QCOMPARE(w.getFwGroup("1.0.0", "902"), QString());
    }

    // Lookups repeat on every identification; a catalogue file replaced in
    // between is read afresh, not answered from what the old one held.
    void replacedCatalogueIsReadAgain()
    {
        QTemporaryDir dir, next;
        // Both catalogues hold a grpA, with command 101 and element x here but 102 and y in the
        // other. An answer kept from the old file can thus be told from a fresh one.
        QVERIFY(writeCatalogue(dir.path(), {
            "CREATE TABLE orvo900 (v TEXT, g TEXT)",
            "INSERT INTO orvo900 VALUES ('1.0.0-1.9.0', 'grpA')",
            "CREATE TABLE grpA (cmd INTEGER, page TEXT, element TEXT)",
            "INSERT INTO grpA VALUES (101, 'gpsPage', 'combo;x')",
        }));
        QVERIFY(writeCatalogue(next.path(), {
            "CREATE TABLE orvo900 (v TEXT, g TEXT)",
            "INSERT INTO orvo900 VALUES ('1.0.0-1.9.0', 'grpB')",
            "CREATE TABLE grpA (cmd INTEGER, page TEXT, element TEXT)",
            "INSERT INTO grpA VALUES (102, 'voicePage', 'combo;y')",
            "CREATE TABLE grpB (cmd INTEGER, page TEXT, element TEXT)",
        }));
        Platform::setApplicationDirOverride(dir.path());
        const QString path = dir.filePath("devices.db");
        DB_Worker w;
        QVERIFY(w.checkDb());
        // The second round repeats the same questions, so anything remembered from the first comes
        // into play before the file is swapped. The list stays at one entry because each
        // getFwGroup empties it before the group is loaded again.
        for (int round = 0; round < 2; ++round) {
            QCOMPARE(w.getFwGroup("1.2.0", "900"), QString("grpA"));
            w.setCurrentFwGroup("grpA");
            QCOMPARE(w.getCommandList(), QList<int>{101});
            QCOMPARE(w.getFormElements("combo"), QStringList{"x"});
        }

        // Swapped for another file while the program runs; its time is set
        // apart so that the swap shows whatever the clock's resolution.
        const QDateTime before = QFileInfo(path).lastModified();
        // The old file has to go first, because QFile::copy will not replace it.
        QVERIFY(QFile::remove(path));
        QVERIFY(QFile::copy(next.filePath("devices.db"), path));
        {
            // setFileTime works on an open file only, and the block closes it again before the
            // worker reads the catalogue.
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadWrite));
            QVERIFY(f.setFileTime(before.addSecs(60), QFileDevice::FileModificationTime));
        }
        // The same worker is used with no new checkDb, so the version lookup itself has to notice
        // the replaced file.
        QCOMPARE(w.getFwGroup("1.2.0", "900"), QString("grpB"));
        // grpA rather than the grpB just found: grpB has no rows, while grpA shows whether the
        // table contents were read afresh as well.
        w.setCurrentFwGroup("grpA");
        QCOMPARE(w.getCommandList(), QList<int>{102});
        QVERIFY(w.checkSupportPage("voicePage"));
        QCOMPARE(w.getFormElements("combo"), QStringList{"y"});

        // Gone: nothing is answered from memory.
        QVERIFY(QFile::remove(path));
        QCOMPARE(w.getFwGroup("1.2.0", "900"), QString());
    }

    void groupCommandsPagesElements_data()
    {
        // The second column tells whether the group is the later one of its model, which has the
        // series 2 commands, the voice page and the fuller set of elements.
        QTest::addColumn<QString>("group");
        QTest::addColumn<bool>("second");
        for (const QString m : {"500", "501", "510"}) {
            QTest::newRow(qPrintable("fw" + m + "_1")) << "fw" + m + "_1" << false;
            QTest::newRow(qPrintable("fw" + m + "_2")) << "fw" + m + "_2" << true;
        }
    }

    void groupCommandsPagesElements()
    {
        QFETCH(QString, group);
        QFETCH(bool, second);
        DB_Worker w;
        QVERIFY(w.checkDb());
        w.setCurrentFwGroup(group);

        // Joined in table order, since comparing two QLists compares their sequence as well.
        QList<int> expected = kLive + kOneShot + kSeries1;
        if (second)
            expected += kSeries2;
        QCOMPARE(w.getCommandList(), expected);
        for (int n : expected)
            QVERIFY2(w.checkSupportedCmd(n), qPrintable(QString::number(n)));
        for (int n : kSeries2) {
            if (!second)
                QVERIFY2(!w.checkSupportedCmd(n), qPrintable(QString::number(n)));
        }
        // 0 and 300 stand in none of the lists above, so they must be refused for each group.
        QVERIFY(!w.checkSupportedCmd(0));
        QVERIFY(!w.checkSupportedCmd(300));

        QVERIFY(w.checkSupportPage("ioPage"));
        // Page names are matched with case: the table's ioPage does not answer for IOpage.
        QVERIFY(!w.checkSupportPage("IOpage"));
        QCOMPARE(w.checkSupportPage("voicePage"), second);

        // Each element comes back whole: no name is shadowed by an earlier one.
        const QStringList cells = elementCells(group);
        QVERIFY(!cells.isEmpty());
        for (const QString &cell : cells) {
            // A cell reads "name;value,value". For "combo;x,y" the name is combo and the expected
            // answer is x and y.
            const QString name = cell.section(';', 0, 0);
            QCOMPARE(w.getFormElements(name), cell.section(';', 1, 1).split(','));
        }

        if (second) {
            for (const QString &name : kAskedElements)
                QVERIFY2(!w.getFormElements(name).isEmpty(), qPrintable(name));
            QCOMPARE(w.getFormElements("extParamsGroupBox"), QStringList{"true"});
            QVERIFY(w.getFormElements("rs232ComboBox").contains("CAN-LOG"));
            // All bits from 0 to 30 are set, the largest value toInt can return.
            QCOMPARE(w.getFormElements("statusBitMask").value(0).toInt(), 0x7FFFFFFF);
            // A mode that takes both digital inputs carries a non-zero third field.
            QVERIFY(w.getFormElements("dIn0comboBox").constLast().endsWith(":1"));
        } else {
            QCOMPARE(w.getFormElements("extParamsGroupBox"), QStringList{"false"});
            QVERIFY(w.getFormElements("storgeComboBox").isEmpty());
            QVERIFY(w.getFormElements("autoAnswerComboBox").isEmpty());
            // The mask of an earlier group must leave out bit 30 and include bit 19. The
            // greater-than-zero check also catches a text that is no number, which converts to 0.
            const qint64 mask = w.getFormElements("statusBitMask").value(0).toLongLong();
            QVERIFY(mask > 0 && !(mask & (1 << 30)) && (mask & (1 << 19)));
        }
        QCOMPARE(w.getFormElements("pstatic_checkBox"), QStringList{"true"});
        const QStringList protocols = w.getFormElements("mainServProtoComboBox");
        QVERIFY(!protocols.isEmpty());
        // Each entry has exactly one colon, with a label before it and a value after it.
        for (const QString &p : protocols)
            QCOMPARE(p.split(':').size(), 2);
        const QStringList sources = w.getFormElements("sourceDbgComboBox");
        const QStringList levels = w.getFormElements("levelDbgcomboBox");
        QVERIFY(sources.contains(QString::fromUtf8("Все:ALL")));
        QVERIFY(levels.contains(QString::fromUtf8("Выключен:F")));
        QVERIFY(w.getFormElements("nothingLikeThis").isEmpty());
    }

    void lookupRules()
    {
        QTemporaryDir dir;
        // The order of these rows is part of the test. VoicePage stands before voicePage,
        // comboLonger before combo and Mixed before mixed, so that each later row is hidden by the
        // one before it. The NULL cells show that columns are filled independently of each other.
        QVERIFY(writeCatalogue(dir.path(), {
            "CREATE TABLE orvo900 (v TEXT, g TEXT)",
            "CREATE TABLE grp (cmd INTEGER, page TEXT, element TEXT)",
            "INSERT INTO grp VALUES (101, NULL, NULL)",
            "INSERT INTO grp VALUES (NULL, 'VoicePage', NULL)",
            "INSERT INTO grp VALUES (103, 'voicePage', 'comboLonger;x,y')",
            "INSERT INTO grp VALUES (NULL, 'gpsPage', 'combo;z')",
            "INSERT INTO grp VALUES (NULL, NULL, 'gaps;a,,b')",
            "INSERT INTO grp VALUES (NULL, NULL, 'bare')",
            "INSERT INTO grp VALUES (NULL, NULL, 'Mixed;1')",
            "INSERT INTO grp VALUES (NULL, NULL, 'mixed;2')",
        }));
        Platform::setApplicationDirOverride(dir.path());
        DB_Worker w;
        QVERIFY(w.checkDb());

        // Nothing answers before a group is current.
        QVERIFY(!w.checkSupportedCmd(101));
        QVERIFY(!w.checkSupportPage("gpsPage"));
        QVERIFY(w.getFormElements("gaps").isEmpty());

        w.setCurrentFwGroup("grp");
        // Rows without a command number add nothing to the list, not even a 0.
        QCOMPARE(w.getCommandList(), (QList<int>{101, 103}));
        QVERIFY(w.checkSupportedCmd(103));
        QVERIFY(!w.checkSupportedCmd(102));
        QVERIFY(w.checkSupportPage("gpsPage"));
        QVERIFY(!w.checkSupportPage("voicePage"));   // an earlier row spells it otherwise
        QVERIFY(w.getFormElements("combo").isEmpty()); // a longer name listed earlier
        QCOMPARE(w.getFormElements("comboLonger"), (QStringList{"x", "y"}));
        // The gap between two commas stays as an empty entry, so later values keep their position.
        QCOMPARE(w.getFormElements("gaps"), (QStringList{"a", "", "b"}));
        // An element without a semicolon is found and gives one empty value, whereas an unknown
        // element gives an empty list. Callers can tell the two apart by size.
        QCOMPARE(w.getFormElements("bare"), QStringList{""});
        // The first row that fits when case is ignored decides: Mixed;1 is hit, its spelling
        // differs, and mixed;2 further down is not tried.
        QVERIFY(w.getFormElements("mixed").isEmpty());
        QCOMPARE(w.getFormElements("Mixed"), QStringList{"1"});

        // Loading again without a version lookup lists each number twice.
        w.setCurrentFwGroup("grp");
        // setCurrentFwGroup appends to the command list and getFwGroup is what empties it, so the
        // two belong together in that order.
        QCOMPARE(w.getCommandList(), (QList<int>{101, 103, 101, 103}));

        // After closing, the checks answer nothing but the list stays.
        w.closeDb();
        QVERIFY(!w.checkSupportedCmd(101));
        QVERIFY(!w.checkSupportPage("gpsPage"));
        QVERIFY(w.getFormElements("gaps").isEmpty());
        // Two commands loaded twice make the four entries.
        QCOMPARE(w.getCommandList().size(), 4);
    }

    void missingAndRefusedGroupTables()
    {
        DB_Worker w;
        QVERIFY(w.checkDb());
        QCOMPARE(w.getFwGroup("1.2.5", "500"), QString("fw500_1"));
        w.setCurrentFwGroup("fw500_1");
        QVERIFY(w.checkSupportedCmd(101));

        QCOMPARE(w.getFwGroup("1.2.5", "500"), QString("fw500_1")); // empties the command list
        // A group that does not exist also replaces the former one: command 101, supported a
        // moment ago, is refused afterwards.
        w.setCurrentFwGroup("no_such_group");
        QVERIFY(w.getCommandList().isEmpty());
        QVERIFY(!w.checkSupportedCmd(101));

        w.setCurrentFwGroup("gpsList; DROP TABLE gpsList");
        QVERIFY(w.getCommandList().isEmpty());
        QVERIFY(!w.checkSupportedCmd(101));
        // All four presets can still be read, so the DROP inside the group name was not carried
        // out.
        QCOMPARE(w.getGpsList().size(), 4);
    }

    void presetsAsAuthored()
    {
        DB_Worker w;
        QVERIFY(w.checkDb());
        // Chosen before any preset is read, so that the last checks can show the group is still
        // current.
        w.setCurrentFwGroup("fw500_2");

        const QList<GPS_CONFIG> gps = w.getGpsList();
        QStringList names;
        for (const GPS_CONFIG &g : gps)
            names << g.name;
        QCOMPARE(names, (QStringList{"Orvo Cloud", QString::fromUtf8("Orvo Cloud резерв"),
                                     QString::fromUtf8("Демо-сервер"), QString::fromUtf8("Локальный сервер")}));
        QCOMPARE(gps.at(0).ip, QString("track.orvo.example"));
        QCOMPARE(gps.at(0).port, QString("20500"));
        QCOMPARE(gps.at(0).icon, QString(":/icons/presets/server_orvo.svg"));
        QCOMPARE(gps.at(3).ip, QString("192.168.1.10"));

        const QList<GPRS_CONFIG> gprs = w.getProviderList();
        QCOMPARE(gprs.size(), 4);
        QCOMPARE(gprs.at(0).name, QString::fromUtf8("Оператор Альфа"));
        QCOMPARE(gprs.at(0).apn, QString("internet.alpha.example"));
        // An unset user compares equal whether it arrives as a null or an empty string, since
        // QString's comparison treats them alike.
        QCOMPARE(gprs.at(0).user, QString());
        QCOMPARE(gprs.at(1).name, QString::fromUtf8("Оператор Бета"));
        QCOMPARE(gprs.at(1).pass, QString("beta"));
        QCOMPARE(gprs.at(3).name, QString::fromUtf8("ОрвоСвязь M2M"));
        QCOMPARE(gprs.at(3).icon, QString(":/icons/presets/operator_orvo.svg"));

        const QMap<int, QStringList> bits = w.getStatusBits();
        // Each of the 32 bits has three texts: its name, the text for 0 and the text for 1. Bit 7
        // below reads as normal when clear and as low when set.
        QCOMPARE(bits.size(), 32);
        for (int b = 0; b < 32; ++b)
            QCOMPARE(bits.value(b).size(), 3);
        QCOMPARE(bits.value(7), (QStringList{QString::fromUtf8("Низкое напряжение питания"),
                                             QString::fromUtf8("Норма"), QString::fromUtf8("Пониженное")}));
        QCOMPARE(bits.value(30).value(0), QString::fromUtf8("Дополнительный сервер"));

        // Reading presets leaves the current group answering.
        QVERIFY(w.checkSupportPage("voicePage"));
        // 272 is in the series 2 list, so a fall back to a _1 group would show here.
        QVERIFY(w.checkSupportedCmd(272));
    }

    void presetAndStatusBitEdgeRows()
    {
        QTemporaryDir dir;
        // Zeta is inserted ahead of Alpha to show that presets come back sorted by name. The
        // preset without a name and the status bit without a number are there to be skipped.
        QVERIFY(writeCatalogue(dir.path(), {
            "CREATE TABLE orvo900 (v TEXT, g TEXT)",
            "DROP TABLE gpsList",
            "DROP TABLE gprsList",
            "DROP TABLE statusBits",
            "CREATE TABLE gpsList (name TEXT, ip TEXT, port TEXT, icon TEXT)",
            "INSERT INTO gpsList VALUES ('Zeta', 'z.example', '1', '')",
            "INSERT INTO gpsList VALUES (NULL, 'skip.example', '2', '')",
            "INSERT INTO gpsList VALUES ('Alpha', 'a.example', NULL, 'pics/a.png')",
            "CREATE TABLE gprsList (name TEXT, apn TEXT, user TEXT, pass TEXT, icon TEXT)",
            "CREATE TABLE statusBits (bit INTEGER, name TEXT, t0 TEXT, t1 TEXT)",
            "INSERT INTO statusBits VALUES (3, 'first', 'a', 'b')",
            "INSERT INTO statusBits VALUES (NULL, 'skipped', 'x', 'y')",
            "INSERT INTO statusBits VALUES (3, 'second', 'c', 'd')",
            "INSERT INTO statusBits VALUES ('x', 'nan', NULL, 'f')",
        }));
        Platform::setApplicationDirOverride(dir.path());
        DB_Worker w;
        QVERIFY(w.checkDb());

        const QList<GPS_CONFIG> gps = w.getGpsList();
        QCOMPARE(gps.size(), 2);
        QCOMPARE(gps.at(0).name, QString("Alpha"));
        // A NULL cell other than the name does not drop the row; it reads as an empty string.
        QCOMPARE(gps.at(0).port, QString());
        QCOMPARE(gps.at(0).icon, QString("pics/a.png"));
        QCOMPARE(gps.at(1).name, QString("Zeta"));
        // The table exists but has no rows, which gives an empty list like any other empty result.
        QVERIFY(w.getProviderList().isEmpty());

        const QMap<int, QStringList> bits = w.getStatusBits();
        // Four rows give two keys. The NULL bit is skipped, the two rows for bit 3 are joined in
        // one list of six texts, and 'x' converts to 0 and so lands under bit 0.
        QCOMPARE(bits.size(), 2);
        QCOMPARE(bits.value(3), (QStringList{"first", "a", "b", "second", "c", "d"}));
        QCOMPARE(bits.value(0), (QStringList{"nan", "", "f"}));
    }

    // Refused at the start, and read as nothing should the file lose them later.
    void missingPresetTablesGiveEmptyResults()
    {
        QTemporaryDir dir;
        QVERIFY(writeCatalogue(dir.path(), {"DROP TABLE gpsList", "DROP TABLE gprsList", "DROP TABLE statusBits"}));
        Platform::setApplicationDirOverride(dir.path());
        DB_Worker w;
        QVERIFY(!w.checkDb());
        // The readers are called although checkDb has just refused the catalogue: a missing table
        // must give an empty result.
        QVERIFY(w.getGpsList().isEmpty());
        QVERIFY(w.getProviderList().isEmpty());
        QVERIFY(w.getStatusBits().isEmpty());
    }

    // Table names cannot be bound as SQL parameters, so the pattern decides which texts may be put
    // into a statement. Letters outside ASCII are refused along with blanks, quotes, semicolons
    // and dashes.
    void tableNamePattern_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("valid");
        QTest::newRow("model table") << "orvo500" << true;
        QTest::newRow("group table") << "fw500_1" << true;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("blank") << "orvo 500" << false;
        QTest::newRow("quote") << "fw\"x" << false;
        QTest::newRow("statement") << "a;DROP TABLE b" << false;
        QTest::newRow("comment") << "a--" << false;
        QTest::newRow("cyrillic") << QString::fromUtf8("таблица") << false;
    }

    void tableNamePattern()
    {
        QFETCH(QString, name);
        QFETCH(bool, valid);
        QCOMPARE(DB_Worker::isValidTableName(name), valid);
    }
};

// Supplies a main with a QCoreApplication, so the test needs no display. The moc file is included
// below because the Q_OBJECT class is declared in a source file rather than a header; without it
// the class would not link.
QTEST_GUILESS_MAIN(TestDbWorker)
#include "tst_dbworker.moc"
