/*
 * Checks the set of configuration documents behind the editing of a tracker: the one shown, the
 * pending changes and the one the tracker holds. An edit goes into the shown and the pending
 * document, while the tracker's follows what was read from it or taken by it. Two checks on
 * content are covered too: values that would break a command are refused in an edit and looked for
 * in loaded documents, and raw bytes must have a flat shape. Each test builds its own documents,
 * so the tests do not depend on their order.
 */
#include "config/configdocument.h"
#include "config/configdocuments.h"

#include <QSignalSpy>
#include <QtTest>

namespace {

// Tag names of the root's children, in document order.
QStringList tags(const QDomDocument &doc)
{
    // A null document has no root element, so the loop does not start and the list is empty.
    QStringList out;
    for (QDomElement e = doc.documentElement().firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
        out << e.tagName();
    return out;
}

// A message handler is a plain function without state of its own, so what it catches goes into
// this global, cleared by the test before use.
QStringList g_log;
void captureLog(QtMsgType, const QMessageLogContext &, const QString &msg) { g_log << msg; }

} // namespace

class TestConfigDocuments : public QObject
{
    Q_OBJECT
private slots:
    // The list is read as name and value in turn. A last name without a value gets an empty one,
    // and of two pairs with the same name the later one stays.
    void createElement_data()
    {
        QTest::addColumn<QStringList>("list");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("expected");   // name, value pairs in name order
        QTest::addColumn<QString>("expectedText");

        QTest::newRow("pairs") << QStringList{"ip", "10.0.0.1", "port", "20500"} << QString()
                               << QStringList{"ip", "10.0.0.1", "port", "20500"} << QString();
        QTest::newRow("odd length") << QStringList{"min", "10", "max"} << QString()
                                    << QStringList{"max", "", "min", "10"} << QString();
        QTest::newRow("later pair wins") << QStringList{"param", "1", "param", "0"} << QString()
                                         << QStringList{"param", "0"} << QString();
        QTest::newRow("empty list") << QStringList() << QString() << QStringList() << QString();
        QTest::newRow("text content") << QStringList{"a", "b"} << QString("body")
                                      << QStringList{"a", "b"} << QString("body");
    }

    void createElement()
    {
        QFETCH(QStringList, list);
        QFETCH(QString, text);
        QFETCH(QStringList, expected);
        QFETCH(QString, expectedText);

        QDomDocument doc;
        const QDomElement e = createConfigElement(doc, "group", list, text);
        QCOMPARE(e.tagName(), QString("group"));
        QVERIFY(e.parentNode().isNull());   // not inserted anywhere
        // expected holds two entries for an attribute, so four entries mean two attributes. The
        // count also catches an attribute too many.
        QCOMPARE(e.attributes().count(), expected.size() / 2);
        for (int i = 0; i + 1 < expected.size(); i += 2) {
            QVERIFY(e.hasAttribute(expected.at(i)));
            QCOMPARE(e.attribute(expected.at(i)), expected.at(i + 1));
        }
        QCOMPARE(e.text(), expectedText);
    }

    // The mobile network password reaches the document but never the log, on
    // every road into a document (read answers and edits alike).
    void secretValuesAreMaskedInTheLog()
    {
        g_log.clear();
        QtMessageHandler previous = qInstallMessageHandler(captureLog);
        QDomDocument doc;
        const QDomElement e = createConfigElement(doc, "gprs_settings_0", {"apn", "m2m", "pass", "s3cret"});
        // The handler is global to the process, so the earlier one is put back before the checks,
        // whose failures then show as usual.
        qInstallMessageHandler(previous);
        QCOMPARE(e.attribute("pass"), QString("s3cret"));
        QVERIFY(!g_log.join('\n').contains("s3cret"));
        // The apn value has to be in the log; without this an empty log would pass the check above
        // and prove nothing.
        QVERIFY(g_log.join('\n').contains("m2m"));
    }

    void firstChangeCreatesDeclarationAndRoot()
    {
        ConfigDocuments docs;
        // Before the first edit changesDoc() already gives a document, but a null one without a
        // root.
        QVERIFY(docs.changesDoc()->isNull());
        QVERIFY(!docs.hasPendingChanges());

        QVERIFY(docs.replaceElement("period", {"min", "10", "max", "600"}));
        QVERIFY(docs.hasPendingChanges());
        const QString text = docs.changesText();
        QVERIFY(text.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
        // Attribute order carries no meaning; the layout does.
        const QStringList lines = text.split('\n');
        // Declaration, opening root, group and closing root, then the empty part after the final
        // newline: five in all.
        QCOMPARE(lines.size(), 5);
        QCOMPARE(lines.at(1), QString("<configuration>"));
        QVERIFY(lines.at(2).startsWith(" <period ") && lines.at(2).endsWith("/>"));
        QVERIFY(lines.at(2).contains("min=\"10\"") && lines.at(2).contains("max=\"600\""));
        QCOMPARE(lines.at(3), QString("</configuration>"));
        QCOMPARE(tags(*docs.configDoc()), QStringList{"period"});
    }

    // Replacing takes the old group out and appends the new one, so period, edited a second time,
    // goes behind server_params in both documents. The signal comes for a group that was not there
    // before as well, so three edits give three signals.
    void replacedGroupMovesToTheEnd()
    {
        ConfigDocuments docs;
        QSignalSpy replaced(&docs, &ConfigDocuments::elementReplaced);
        QVERIFY(docs.replaceElement("period", {"min", "10", "max", "600"}));
        QVERIFY(docs.replaceElement("server_params", {"ip", "a.example", "port", "1"}));
        QVERIFY(docs.replaceElement("period", {"min", "20", "max", "600"}));
        QCOMPARE(tags(*docs.changesDoc()), (QStringList{"server_params", "period"}));
        QCOMPARE(tags(*docs.configDoc()), (QStringList{"server_params", "period"}));
        QCOMPARE(docs.changesDoc()->documentElement().lastChildElement("period").attribute("min"), QString("20"));
        QCOMPARE(replaced.count(), 3);
    }

    // Just the first group of the tag is taken out. Of min 1, 2 and the new 3, the 1 goes, the 2
    // stays and the 3 is appended, so firstChildElement() now finds the 2.
    void fileWithDuplicateGroupKeepsTheOlderSecondCopy()
    {
        ConfigDocuments docs;
        QVERIFY(docs.configDoc()->setContent(QString(
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?><configuration>"
            "<period min=\"1\"/><device_name name=\"a\"/><period min=\"2\"/></configuration>")));
        QVERIFY(docs.replaceElement("period", {"min", "3"}));
        QCOMPARE(tags(*docs.configDoc()), (QStringList{"device_name", "period", "period"}));
        const QDomElement root = docs.configDoc()->documentElement();
        QCOMPARE(root.firstChildElement("period").attribute("min"), QString("2"));
        QCOMPARE(root.lastChildElement("period").attribute("min"), QString("3"));
    }

    void deleteFromNullOrMissingChangesNothing()
    {
        QDomDocument doc;
        // Deleting must not create a root: the null document stays null and gives an empty text.
        ConfigDocuments::delElement(&doc, "period");
        QVERIFY(doc.isNull());
        QVERIFY(doc.toString().isEmpty());

        // Adding does create the root, and deleting the last group leaves that root in place.
        ConfigDocuments::addElement(&doc, "phones", {"number_0", "+70000000001"});
        ConfigDocuments::delElement(&doc, "period");
        QCOMPARE(tags(doc), QStringList{"phones"});
        ConfigDocuments::delElement(&doc, "phones");
        QVERIFY(tags(doc).isEmpty());
        QVERIFY(!doc.documentElement().isNull());
        ConfigDocuments::delElement(nullptr, "phones");
    }

    void clearingChanges()
    {
        ConfigDocuments docs;
        QSignalSpy cleared(&docs, &ConfigDocuments::changesCleared);
        QVERIFY(docs.replaceElement("sim_mode", {"param", "1"}));
        // Clearing forgets what is pending but takes nothing back: the edit stays in the shown
        // document.
        docs.clearChanges();
        QVERIFY(!docs.hasPendingChanges());
        QCOMPARE(cleared.count(), 1);
        QCOMPARE(tags(*docs.configDoc()), QStringList{"sim_mode"});
        // The next change starts a fresh document.
        QVERIFY(docs.replaceElement("leds_settings", {"param", "0"}));
        QCOMPARE(tags(*docs.changesDoc()), QStringList{"leds_settings"});
    }

    // What the tracker holds follows the read and what it took of a write,
    // never an edit; a group it took is pending no more.
    void trackerHoldsTheReadAndWhatItTook()
    {
        ConfigDocuments docs;
        QDomDocument read;
        QVERIFY(read.setContent(QByteArray("<configuration><period min=\"30\" max=\"120\"/>"
                                           "<device_name name=\"Bus12\"/></configuration>")));
        docs.takeReadConfiguration(read);
        QVERIFY(docs.replaceElement("period", {"min", "40", "max", "120"}));
        QVERIFY(docs.replaceElement("device_name", {"name", "Truck7"}));
        auto held = [&docs](const char *tag, const char *name) {
            return docs.trackerDoc().documentElement().firstChildElement(tag).attribute(name);
        };
        QCOMPARE(held("period", "min"), QStringLiteral("30"));

        QSignalSpy dropped(&docs, &ConfigDocuments::changesDropped);
        QSignalSpy cleared(&docs, &ConfigDocuments::changesCleared);
        QDomDocument written;
        QVERIFY(written.setContent(QByteArray("<period min=\"40\"/>")));   // max left out: sent as held
        // The group written names just min, so the held min goes from 30 to 40 and the held max of
        // 120 stays.
        docs.takenByTracker(written.documentElement());
        docs.dropChange("period");
        QCOMPARE(held("period", "min"), QStringLiteral("40"));
        QCOMPARE(held("period", "max"), QStringLiteral("120"));
        QCOMPARE(tags(*docs.changesDoc()), QStringList{"device_name"});
        QCOMPARE(dropped.count(), 1);
        docs.dropChange("period");   // not pending: nothing said
        QCOMPARE(dropped.count(), 1);
        // When the last pending group goes, changesCleared is sent in place of changesDropped,
        // whose count is still 1 until the joint drop below.
        docs.dropChange("device_name");
        QVERIFY(!docs.hasPendingChanges());
        QCOMPARE(cleared.count(), 1);
        // A dropped edit does not reach the tracker's document: Truck7 is gone, and Bus12 is still
        // what it holds.
        QCOMPARE(held("device_name", "name"), QStringLiteral("Bus12"));

        // Groups dropped together are told once, those not pending left out.
        QVERIFY(docs.replaceElement("period", {"min", "50", "max", "120"}));
        QVERIFY(docs.replaceElement("device_name", {"name", "Truck8"}));
        QVERIFY(docs.replaceElement("leds_settings", {"param", "1"}));
        // gprs was not pending, so the list in the signal leaves it out. device_name remains, so
        // this counts as a drop and not as a clearing.
        docs.dropChanges({"period", "gprs", "leds_settings"});
        QCOMPARE(dropped.count(), 2);
        QCOMPARE(dropped.last().first().toStringList(), (QStringList{"period", "leds_settings"}));
        QCOMPARE(tags(*docs.changesDoc()), QStringList{"device_name"});
        docs.dropChanges({"device_name", "period"});
        QCOMPARE(dropped.count(), 2);
        QCOMPARE(cleared.count(), 2);
        QVERIFY(!docs.hasPendingChanges());
    }

    // Read again over edits still pending: what is shown is what the next
    // write sends (the edits, a value a file's group left out as read), and
    // what the tracker holds is the read.
    void readAgainShowsThePendingEdits()
    {
        ConfigDocuments docs;
        QDomDocument read;
        QVERIFY(read.setContent(QByteArray("<configuration><imei param=\"356\"/><period min=\"30\" max=\"120\"/>"
                                           "<device_name name=\"Bus12\"/><sim_mode param=\"1\"/></configuration>")));
        docs.takeReadConfiguration(read);
        QVERIFY(docs.replaceElement("device_name", {"name", "Truck7"}));
        QDomDocument opened;
        QVERIFY(opened.setContent(QByteArray("<configuration><period min=\"40\"/><imei param=\"999\"/></configuration>")));
        docs.takeOpenedConfiguration(opened);
        QCOMPARE(docs.takeReadConfiguration(read), 3);
        const QDomElement shown = docs.configDoc()->documentElement();
        QCOMPARE(shown.firstChildElement("device_name").attribute("name"), QStringLiteral("Truck7"));
        QCOMPARE(shown.firstChildElement("period").attribute("min"), QStringLiteral("40"));
        // The file left max out, so the read value 120 stands beside the pending min of 40.
        QCOMPARE(shown.firstChildElement("period").attribute("max"), QStringLiteral("120"));
        QCOMPARE(shown.firstChildElement("sim_mode").attribute("param"), QStringLiteral("1"));
        // The imei of the file does not win over the read one: 356 is shown, not 999.
        QCOMPARE(shown.firstChildElement("imei").attribute("param"), QStringLiteral("356"));
        // Laying the edits over a read keeps the group order of the read, unlike replaceElement(),
        // which appends.
        QCOMPARE(tags(*docs.configDoc()), tags(read));
        const QDomElement held = docs.trackerDoc().documentElement();
        QCOMPARE(held.firstChildElement("device_name").attribute("name"), QStringLiteral("Bus12"));
        QCOMPARE(held.firstChildElement("period").attribute("min"), QStringLiteral("30"));
    }

    void commandBreakingValuesAreRefused_data()
    {
        QTest::addColumn<QString>("element");
        QTest::addColumn<QStringList>("params");
        // In a command a line break would end the line and leave RELOAD as a line of its own.
        QTest::newRow("LF in value") << "device_name" << QStringList{"name", "car\nRELOAD"};
        QTest::newRow("CR in value") << "device_name" << QStringList{"name", "car\rRELOAD"};
        // Joined from parts, since a plain literal would end at the NUL.
        QTest::newRow("NUL in value") << "gprs_settings_0"
                                      << QStringList{"apn", QString("a") + QChar(0) + "b", "user", "", "pass", ""};
        QTest::newRow("CRLF in last value") << "white_list" << QStringList{"enabled", "1", "number_1", "+7\r\n"};
        // The element name and a last name without a value are checked too, not just the values.
        QTest::newRow("LF in element name") << "period\nERASE ALL" << QStringList{"min", "1"};
        QTest::newRow("LF in odd last name") << "period" << QStringList{"min", "1", "max\n"};
        QTest::newRow("ESC in value") << "device_name" << QStringList{"name", QString("car") + QChar(0x1b) + "[2J"};
        // An edit with a tab is refused, while a loaded file has its tabs taken as blanks, as the
        // last test here shows.
        QTest::newRow("tab in value") << "period" << QStringList{"min", "1\t", "max", "2"};
        // Half of a surrogate pair is no character and has no UTF-8 form.
        QTest::newRow("unpaired surrogate in value")
            << "gprs_settings_0" << QStringList{"apn", QString("int") + QChar(0xD800), "user", "", "pass", "secret"};
        QTest::newRow("unpaired surrogate in name") << QString("period") + QChar(0xDC00) << QStringList{"min", "1"};
    }

    void commandBreakingValuesAreRefused()
    {
        QFETCH(QString, element);
        QFETCH(QStringList, params);
        ConfigDocuments docs;
        // An accepted edit comes first, so both documents have content that a refused one could
        // disturb. The spies are made after it and count the refused call alone.
        QVERIFY(docs.replaceElement("device_name", {"name", "before"}));
        const QString changesBefore = docs.changesText();
        const QString configBefore = docs.configText();
        QSignalSpy refused(&docs, &ConfigDocuments::unsafeValueRefused);
        QSignalSpy replaced(&docs, &ConfigDocuments::elementReplaced);

        // A refusal is whole: neither document changes, even if just one value of the group is
        // bad, and a single signal reports it.
        QVERIFY(!docs.replaceElement(element, params));
        QCOMPARE(docs.changesText(), changesBefore);
        QCOMPARE(docs.configText(), configBefore);
        QCOMPARE(refused.count(), 1);
        QCOMPARE(replaced.count(), 0);
    }

    void onlyFlatDocumentsPassTheShapeCheck_data()
    {
        // Flat means one root whose children hold attributes or text but no elements. Bytes that
        // are no XML, empty bytes and a second root fail as well.
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("flat");
        QTest::newRow("groups") << QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<configuration>\n"
                                              " <period min=\"10\" max=\"60\"/>\n <white_list>1,2</white_list>\n"
                                              "</configuration>\n")
                                << true;
        QTest::newRow("root only") << QByteArray("<configuration/>") << true;
        QTest::newRow("one level too deep")
            << QByteArray("<configuration><period><min>1</min></period></configuration>") << false;
        // Two flat groups come first, so the check has to go on past them to meet the 50000 nested
        // elements.
        QTest::newRow("deep after flat groups")
            << QByteArray("<configuration><a/><b/>" + QByteArray("<c>").repeated(50000) + QByteArray("</c>").repeated(50000)
                          + "</configuration>")
            << false;
        // 200000 open tags without an end: the check has to answer with an error at this depth
        // too, and not run out of stack.
        QTest::newRow("deep and never closed") << QByteArray("<c>").repeated(200000) << false;
        QTest::newRow("not XML") << QByteArray("PERIOD 10,60") << false;
        QTest::newRow("empty") << QByteArray() << false;
        QTest::newRow("two roots") << QByteArray("<configuration/><configuration/>") << false;
    }

    void onlyFlatDocumentsPassTheShapeCheck()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, flat);
        QCOMPARE(configurationShapeError(bytes).isEmpty(), flat);
    }

    void unsafeValuesFoundInLoadedDocuments()
    {
        QDomDocument clean;
        QVERIFY(clean.setContent(QString("<configuration><period min=\"1\" max=\"2\"/></configuration>")));
        QVERIFY(ConfigDocuments::findUnsafeValue(clean).isEmpty());
        QVERIFY(ConfigDocuments::findUnsafeValue(QDomDocument()).isEmpty());

        QDomDocument file;
        // The line break is written as a character reference, because XML turns a plain one inside
        // an attribute into a blank. The answer names the group and the attribute, joined by a
        // slash.
        QVERIFY(file.setContent(QString("<configuration><period min=\"1\"/>"
                                        "<device_name name=\"a&#10;RELOAD\"/></configuration>")));
        QCOMPARE(ConfigDocuments::findUnsafeValue(file), QString("device_name/name"));
        // A tab is a blank, taken as a plain one: the file is not refused for it,
        // the group whose field cannot hold a blank is, named by that field.
        QDomDocument tabs;
        QVERIFY(tabs.setContent(QString("<configuration><period min=\"10\" max=\"20\"/>"
                                        "<server_params ip=\"192.0.2.10&#9;\" port=\"1\"/>"
                                        "<charge_settings enabled=\"1\" capasity=\"&#9;500\"/></configuration>")));
        QVERIFY(ConfigDocuments::findUnsafeValue(tabs).isEmpty());
        QStringList refusals;
        // One group is refused, for the blank at the end of its ip. charge_settings is kept, and
        // the tab before 500 comes back as a blank.
        const QDomDocument taken = writableGroups(tabs, &refusals);
        QCOMPARE(refusals.size(), 1);
        QVERIFY2(refusals.at(0).contains("«server_params.ip»"), qPrintable(refusals.at(0)));
        const QDomElement charge = taken.documentElement().firstChildElement("charge_settings");
        QCOMPARE(charge.attribute("capasity"), QString(" 500"));

        // A character reference to a lone surrogate gives text no command can carry.
        QDomDocument broken;
        // The parser may refuse such a reference itself, so the check runs just for a document it
        // accepted.
        if (broken.setContent(QString("<configuration><gprs_settings_0 apn=\"a&#xD800;\" user=\"u\" pass=\"p\"/>"
                                      "</configuration>")))
            QCOMPARE(ConfigDocuments::findUnsafeValue(broken), QString("gprs_settings_0/apn"));

        // Quotes may stand in a command; a carriage return may not.
        QVERIFY(ConfigDocuments::isCommandSafe("NAME \"car\""));
        QVERIFY(!ConfigDocuments::isCommandSafe("a\rb"));
    }
};

QTEST_GUILESS_MAIN(TestConfigDocuments)
#include "tst_configdocuments.moc"
