/*
 * Drives the save, open, read and write actions of the configuration from the outside and checks
 * what ends up in the configuration, in the pending changes and in the message boxes. Each test
 * builds its own StateFixture without a link, so the test plays the link's part: it hands
 * readXmlBuffer a buffer or ends a write with writeEnded. Boxes and file dialogs are answered from
 * boxAnswers and dialogAnswer, which must be set before the action that asks. A write is followed
 * in order: an edit makes a pending change, writeConfig hands it over, and writeEnded settles what
 * is still pending.
 */
#include "statefixture.h"

#include "config/configdocument.h"
#include "device/devicetypes.h"
#include "filesizelimit.h"

#include <QBuffer>
#include <QSignalSpy>
#include <QtTest>

namespace {
// Puts three groups into a document directly, without making them pending, so a test can tell what
// a file or a read brought from what the user edited.
void addConfig(QDomDocument *doc)
{
    ConfigDocuments::addElement(doc, QStringLiteral("fw_ver"), {QStringLiteral("param"), QStringLiteral("1.2.10")});
    ConfigDocuments::addElement(doc, QStringLiteral("device_name"), {QStringLiteral("name"), QStringLiteral("Bus_7")});
    // The apn holds Cyrillic, quotes, "<", ">" and "&", and pass is empty: a save that escapes
    // badly, encodes wrongly or drops empty attributes would not read back to the same text.
    ConfigDocuments::addElement(doc, QStringLiteral("gprs_settings_0"),
                                {QStringLiteral("apn"), QStringLiteral("Самосвал <№7> & «Ко»"), QStringLiteral("user"),
                                 QStringLiteral("gdata"), QStringLiteral("pass"), QString()});
}

// An unreadable file gives an empty array, the same as an empty file, so callers compare with
// content they expect to be there.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Replaces what the file held. Empty content counts as success, since 0 bytes written equals a
// size of 0; the "empty" row of the refused files relies on it. The file is closed on return, so
// the action under test sees it complete.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// The pending changes go to the link in a write; the name is edited to "y"
// during it and a second write is handed over: two writes in flight.
bool handOverTwoWrites(StateFixture &f)
{
    f.state->setGlobalState(STATE_READY);
    // One answer is taken from the list per box, and an empty list answers Ok, so the write
    // question needs a Yes queued before each writeConfig.
    f.boxAnswers = {QMessageBox::Yes};
    f.actions->writeConfig();
    f.state->setGlobalState(STATE_WRITE_CONFIG);
    // The edit has to fall between the two writes: the first then carries the old name and the
    // second carries "y", which lets a test see which write settled what.
    if (!f.docs.replaceElement(QStringLiteral("device_name"), {QStringLiteral("name"), QStringLiteral("y")}))
        return false;
    f.boxAnswers = {QMessageBox::Yes};
    f.actions->writeConfig();
    // True says that at least one write is in flight, not that there are two; the callers find the
    // second by ending the first.
    return f.actions->writeInFlight();
}
} // namespace

// QtTest runs the private slots as tests, calling init before and cleanup after each one and each
// data row. A slot ending in _data fills the table for the test of the same name without that
// ending.
class TestConfigActions : public QObject
{
    Q_OBJECT
private slots:
    // Shortens the waits of the platform timers while a test runs. The scale outlives the fixture,
    // so cleanup puts 1.0 back, also after a failed test.
    void init() { Platform::setTimerScale(0.01); }
    void cleanup() { Platform::setTimerScale(1.0); }

    void saveThenOpenGivesSameDocument();
    void unwritableGroupsOfAFileAreNotPending();
    void groupsBreakingRulesOrUnknownAreLeftOutAtOpen();
    void repeatedAndManyUnknownGroupsAtOpen();
    void refusedFileLeavesConfiguration_data();
    void refusedFileLeavesConfiguration();
    void saveFailuresAreReported();
    void readBufferTakenOverOrReportedAsFailed();
    void pendingChangesSurviveARead();
    void writeRefusals();
    void declinedWriteKeepsChanges();
    void failedWriteKeepsChangesAndClearsQuit_data();
    void failedWriteKeepsChangesAndClearsQuit();
    void brokenOffWriteNamesWhatTheTrackerConfirmed_data();
    void brokenOffWriteNamesWhatTheTrackerConfirmed();
    void confirmedWriteClearsWhatWasWritten();
    void writeAskedDuringAWriteEndsOnItsOwn();
    void eachWriteSettlesItsOwnRefusals();
};

// Saves a configuration, empties the documents and opens the saved file, so that what is compared
// at the end can have come from the file alone.
void TestConfigActions::saveThenOpenGivesSameDocument()
{
    StateFixture f(false);
    addConfig(f.docs.configDoc());
    const QString saved = f.docs.configText();
    // The IMEI goes into the suggested file name, and "/" and ":" must not: "356/00:1" becomes
    // "356_00_1".
    f.ui.imei_lbl->setText(QStringLiteral("356/00:1"));
    f.dialogAnswer = f.dir.path() + QStringLiteral("/saved.xml");

    f.actions->saveFileSlot();
    QVERIFY(f.boxes.isEmpty());
    QCOMPARE(f.lastDialog.kind, Platform::FileDialogKind::Save);
    QCOMPARE(f.lastDialog.dir, QStringLiteral("config_356_00_1.xml"));   // no folder from the tracker's text
    const QByteArray bytes = readFile(f.dialogAnswer);
    QVERIFY(bytes.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
    QCOMPARE(QString::fromUtf8(bytes), saved);

    // Without the clearing and the disabled button the checks after the open would hold even if
    // the open did nothing.
    f.docs.clearConfig();
    f.ui.saveFileButton->setEnabled(false);
    f.actions->openFileSlot();
    QVERIFY(f.boxes.isEmpty());
    QCOMPARE(f.lastDialog.filter, QStringLiteral("XML Files (*.xml);;All Files (*.*)"));
    QCOMPARE(f.docs.configText(), saved);
    // Every group of the file is pending, in its own copy.
    QCOMPARE(f.docs.changesText(), saved);
    // Comparing two QDomElements compares the nodes they refer to, not their content. Equal text
    // with unequal nodes shows that an edit of one document cannot change the other.
    QVERIFY(f.docs.changesDoc()->documentElement() != f.docs.configDoc()->documentElement());
    // filledFrom is set by the configurationLoaded signal, so this shows that the form was told to
    // fill itself from the file's content.
    QCOMPARE(f.filledFrom, saved);
    QVERIFY(f.ui.saveFileButton->isEnabled());
}

// Contents that must be refused as a whole. They range from broken XML, through a well-formed file
// with another root, to documents whose values or nesting do not fit a flat list of groups.
void TestConfigActions::refusedFileLeavesConfiguration_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("garbled") << QByteArray("<?xml version=\"1.0\"?>\n<configuration><device_name name=\"x\"");
    QTest::newRow("other root") << QByteArray("<?xml version=\"1.0\"?>\n<settings><a b=\"c\"/></settings>");
    QTest::newRow("empty") << QByteArray();
    // The line feed is written as a character reference because the XML parser turns a literal one
    // inside an attribute into a space, and the case would be lost.
    QTest::newRow("line feed in a value")
        << QByteArray("<configuration><device_name name=\"x&#10;RELOAD\"/></configuration>");
    // A reference here too: a literal carriage return would be read as a line feed. This row also
    // covers element text, where the one above covers attributes.
    QTest::newRow("carriage return in element text")
        << QByteArray("<configuration><white_list>1&#13;2</white_list></configuration>");
    // XML 1.0 does not allow character 27 even as a reference, so this file is not well-formed to
    // a strict parser; it has to be refused whichever check meets it first.
    QTest::newRow("escape in a value")
        << QByteArray("<configuration><device_name name=\"x&#27;[2J\"/></configuration>");
    QTest::newRow("element inside a group")
        << QByteArray("<configuration><device_name name=\"x\"><x/></device_name></configuration>");
    // Thousands deep: the DOM's own recursion would run out of stack.
    QTest::newRow("deeply nested") << QByteArray("<configuration>" + QByteArray("<a>").repeated(20000)
                                                 + QByteArray("</a>").repeated(20000) + "</configuration>");
}

// Opens each refused content over a loaded configuration with an edit pending, and expects one box
// and both documents exactly as before.
void TestConfigActions::refusedFileLeavesConfiguration()
{
    QFETCH(QByteArray, content);
    StateFixture f(false);
    addConfig(f.docs.configDoc());
    // The edit gives the pending document content of its own; with nothing pending, a refused file
    // that wiped the changes would go unnoticed.
    QVERIFY(f.docs.replaceElement(QStringLiteral("device_name"), {QStringLiteral("name"), QStringLiteral("edited")}));
    const QString config = f.docs.configText();
    const QString changes = f.docs.changesText();
    f.dialogAnswer = f.dir.path() + QStringLiteral("/bad.xml");
    QVERIFY(writeFile(f.dialogAnswer, content));

    f.actions->openFileSlot();
    QCOMPARE(f.boxes.size(), 1);
    QCOMPARE(f.boxes.first().title, QStringLiteral("Ошибка открытия файла"));
    QCOMPARE(f.boxes.first().text, QStringLiteral("Файл не является файлом конфигурации или поврежден"));
    QCOMPARE(f.docs.configText(), config);
    QCOMPARE(f.docs.changesText(), changes);
    // An empty filledFrom means configurationLoaded was not emitted, so the form was not refilled
    // either.
    QVERIFY(f.filledFrom.isEmpty());

    // A cancelled dialog or a missing file changes nothing and says nothing.
    f.dialogAnswer.clear();
    // An empty answer from the file dialog stands for Cancel. The box count checked below stays at
    // the one box of the refused file.
    f.actions->openFileSlot();
    f.dialogAnswer = f.dir.path() + QStringLiteral("/missing.xml");
    f.actions->openFileSlot();
    QCOMPARE(f.boxes.size(), 1);
    QCOMPARE(f.docs.configText(), config);
}

// Opens a file where one group of three can be written, then a file where none can.
void TestConfigActions::unwritableGroupsOfAFileAreNotPending()
{
    StateFixture f(false);
    f.dialogAnswer = f.dir.path() + QStringLiteral("/odd.xml");
    // Two groups carry a value that is refused, an ip with a space and an empty main; period
    // between them is good and must come through although its neighbours do not.
    QVERIFY(writeFile(f.dialogAnswer, "<configuration>"
                                      "<server_params ip=\"my host\" port=\"1\"/>"
                                      "<period min=\"10\" max=\"60\"/>"
                                      "<protocol main=\"\" alt=\"1\" third=\"2\"/>"
                                      "</configuration>"));
    f.actions->openFileSlot();
    // Only what the tracker can take is shown and pending: a refused value
    // on screen would look like one about to be written.
    QCOMPARE(f.boxes.size(), 1);
    QCOMPARE(f.boxes.first().title, QStringLiteral("Предупреждение"));
    // Without the window the values go by their own names.
    QVERIFY(f.boxes.first().text.contains(QStringLiteral("«server_params.ip»")));
    QVERIFY(f.boxes.first().text.contains(QStringLiteral("«protocol.main»")));
    QVERIFY(!f.docs.configText().contains(QStringLiteral("my host")));
    // The first child is period and it has no sibling, so exactly one group is pending. The same
    // pair of checks is used in the tests below.
    const QDomElement pending = f.docs.changesDoc()->documentElement();
    QCOMPARE(pending.firstChildElement().tagName(), QStringLiteral("period"));
    QVERIFY(pending.firstChildElement().nextSiblingElement().isNull());

    // Nothing writable at all: what was pending stays pending, nothing joins it.
    const QString before = f.docs.changesText();
    // The same path is written again, so dialogAnswer still names the file to open. Its single
    // group is refused, and period from the first file must remain pending.
    QVERIFY(writeFile(f.dialogAnswer, "<configuration><protocol main=\"\" alt=\"1\"/></configuration>"));
    f.actions->openFileSlot();
    QCOMPARE(f.boxes.size(), 2);
    QCOMPARE(f.docs.changesText(), before);
}

// A group given twice is not written at all, and said so once; twenty
// thousand groups no tracker knows make a box of a few lines that says how
// many there are.
void TestConfigActions::repeatedAndManyUnknownGroupsAtOpen()
{
    StateFixture f(false);
    f.dialogAnswer = f.dir.path() + QStringLiteral("/many.xml");
    QByteArray unknown;
    for (int i = 0; i < 20000; ++i)
        unknown += "<group" + QByteArray::number(i) + "/>";
    // period stands three times, at the start and twice after the unknown groups, so a repeat has
    // to be found across the whole file and not just between neighbours.
    QVERIFY(writeFile(f.dialogAnswer, "<configuration><period min=\"20\" max=\"60\"/><device_name name=\"Good_1\"/>"
                                      + unknown + "<period min=\"30\" max=\"90\"/><period min=\"40\" max=\"90\"/>"
                                      "</configuration>"));
    f.actions->openFileSlot();
    QCOMPARE(f.boxes.size(), 1);
    const QStringList lines = f.boxes.first().text.split(QLatin1Char('\n'));
    QCOMPARE(lines.size(), 12);   // the heading, ten groups, how many in all
    QCOMPARE(lines.first(), QStringLiteral("Эти значения файла не будут записаны:"));
    QVERIFY2(lines.at(1).contains(QStringLiteral("«period»")) && lines.at(1).contains(QStringLiteral("ни одно")),
             qPrintable(lines.at(1)));
    // Three copies in the file still make one entry in the box.
    QCOMPARE(f.boxes.first().text.count(QStringLiteral("«period»")), 1);
    // Refused are the 20000 unknown groups and period, counted once: 20001 in all. Ten of them are
    // named, which leaves 20001 - 10 = 19991 for the last line.
    QVERIFY2(lines.last().contains(QStringLiteral("19991")) && lines.last().contains(QStringLiteral("20001")),
             qPrintable(lines.last()));
    // Neither copy is pending or shown; the rest of the file is.
    const QDomElement pending = f.docs.changesDoc()->documentElement();
    QCOMPARE(pending.firstChildElement().tagName(), QStringLiteral("device_name"));
    QVERIFY(pending.firstChildElement().nextSiblingElement().isNull());
    QVERIFY(f.docs.configDoc()->documentElement().firstChildElement(QStringLiteral("period")).isNull());
}

// Checks that the box names the exact values at fault, while the groups holding them are left out
// whole.
void TestConfigActions::groupsBreakingRulesOrUnknownAreLeftOutAtOpen()
{
    // Text where numbers belong, a group no tracker knows and a name of ten
    // thousand letters, longer than any tracker's answer: named when the file
    // opens, and not written.
    StateFixture f(false);
    f.dialogAnswer = f.dir.path() + QStringLiteral("/rules.xml");
    const QByteArray longName(10000, 'n');
    // In quality_track two values break the rules, a text and a number beyond a signed 64-bit
    // integer, while angle is acceptable at -5. The last group, period, is good and shows that the
    // open goes on after refusals.
    QVERIFY(writeFile(f.dialogAnswer, "<configuration>"
                                      "<quality_track speed_min=\"abc\" angle=\"-5\" distance=\"99999999999999999999\"/>"
                                      "<frobnicate/>"
                                      "<device_name name=\"" + longName + "\"/>"
                                      "<period min=\"10\" max=\"60\"/>"
                                      "</configuration>"));
    f.actions->openFileSlot();
    QCOMPARE(f.boxes.size(), 1);
    QCOMPARE(f.boxes.first().title, QStringLiteral("Предупреждение"));
    for (const char *tag : {"«quality_track.speed_min»", "«quality_track.distance»", "«frobnicate»", "«device_name.name»"})
        QVERIFY2(f.boxes.first().text.contains(QString::fromUtf8(tag)), qPrintable(f.boxes.first().text));
    // The acceptable angle is not blamed in the box, yet it is not written either: the checks
    // below find period alone pending, so one bad value takes its whole group out.
    QVERIFY2(!f.boxes.first().text.contains(QStringLiteral("angle")), qPrintable(f.boxes.first().text));
    const QDomElement pending = f.docs.changesDoc()->documentElement();
    QCOMPARE(pending.firstChildElement().tagName(), QStringLiteral("period"));
    QVERIFY(pending.firstChildElement().nextSiblingElement().isNull());
}

// Each failed save says which file and why; what was there before stays.
void TestConfigActions::saveFailuresAreReported()
{
    StateFixture f(false);
    // Runs one failing save and checks its box. It leaves the path in dialogAnswer, which the
    // lines after the calls rely on. A failed QVERIFY inside returns from the lambda only, so the
    // test is marked as failed but runs on.
    auto saveFails = [&f](const QString &path, const QString &reason) {
        f.boxes.clear();
        f.dialogAnswer = path;
        QVERIFY(!f.actions->saveFileSlot());
        QCOMPARE(f.boxes.size(), 1);
        QCOMPARE(f.boxes.first().title, QStringLiteral("Ошибка"));
        // The two-argument form of arg fills both places in one pass, so a "%2" inside the path
        // would not be replaced by the reason.
        QCOMPARE(f.boxes.first().text,
                 QStringLiteral("Ошибка сохранения конфигурации:\n%1\nПричина: %2").arg(path, reason));
    };
    // Nothing has been loaded yet, so there is nothing to save; the check that follows makes sure
    // no empty file is left behind.
    saveFails(f.dir.path() + QStringLiteral("/nothing.xml"), QStringLiteral("конфигурация не прочитана"));
    QVERIFY(!QFile::exists(f.dialogAnswer));

    addConfig(f.docs.configDoc());
    saveFails(f.dir.path() + QStringLiteral("/no/such/folder/c.xml"), QStringLiteral("папка не существует"));

    // An existing file is replaced whole, or not at all.
    const QString old = f.dir.path() + QStringLiteral("/old.xml");
    // The old content is 10000 bytes of "x", which no saved configuration can equal, so a partly
    // overwritten or truncated file shows up in the comparison.
    QVERIFY(writeFile(old, QByteArray(10000, 'x')));
    {
        // The limit lasts for this block. It has to end before the second save below, which goes
        // to the same path and must succeed.
        FileSizeLimit disk(16);
        saveFails(old, QStringLiteral("на диске недостаточно места"));
    }
    QCOMPARE(readFile(old), QByteArray(10000, 'x'));
    f.boxes.clear();
    // dialogAnswer still holds the path of the old file from the last saveFails call, so this is
    // the same save tried again.
    QVERIFY(f.actions->saveFileSlot());
    QVERIFY(f.boxes.isEmpty());
    QCOMPARE(QString::fromUtf8(readFile(old)), f.docs.configText());
}

// Hands over a garbled buffer, a good one and one that arrives when the device is ready already.
// The order matters: the good read has to recover from the error state left by the first.
void TestConfigActions::readBufferTakenOverOrReportedAsFailed()
{
    StateFixture f(false);
    addConfig(f.docs.configDoc());
    const QString before = f.docs.configText();
    // The serial number shown in the window title checked further down is taken from this label.
    f.ui.snLabel->setText(QStringLiteral("AVL00012345"));

    QBuffer garbled;
    garbled.setData("<?xml version=\"1.0\"?><configuration><imei param=");
    f.state->setGlobalState(STATE_READ_CONFIG);
    f.actions->readXmlBuffer(&garbled);
    // globalState gives an int and QCOMPARE wants both sides of one type, hence the casts of the
    // state constants here and below.
    QCOMPARE(f.state->globalState(), int(STATE_READ_ERROR));
    QVERIFY(!f.state->deviceReady());
    QCOMPARE(f.docs.configText(), before);
    QVERIFY(f.filledFrom.isEmpty());
    QVERIFY(f.ui.readConfigButton->isEnabled());   // the user can read again

    QDomDocument read;
    ConfigDocuments::addElement(&read, QStringLiteral("imei"), {QStringLiteral("param"), QStringLiteral("356")});
    QBuffer good;
    good.setData(read.toString(1).toUtf8());
    f.state->setGlobalState(STATE_READ_CONFIG);
    f.actions->readXmlBuffer(&good);
    QCOMPARE(f.state->globalState(), int(STATE_READY));
    // The text comparison needs the same indent on both sides, so the expected document is printed
    // with toString(1).
    QCOMPARE(f.docs.configText(), read.toString(1));
    QCOMPARE(f.filledFrom, read.toString(1));
    QCOMPARE(f.ui.mainTitleWindow->text(), QStringLiteral("Конфигуратор\tОрво500 SN: AVL00012345"));

    // Ready already: a read the link started itself (a lost session, a
    // server's notice) is shown all the same.
    QDomDocument reread;
    ConfigDocuments::addElement(&reread, QStringLiteral("imei"), {QStringLiteral("param"), QStringLiteral("357")});
    QBuffer again;
    again.setData(reread.toString(1).toUtf8());
    // Makes sure the third read really starts from the ready state; no STATE_READ_CONFIG is set
    // before it, unlike for the two reads above.
    QVERIFY(f.state->deviceReady());
    f.actions->readXmlBuffer(&again);
    QCOMPARE(f.state->globalState(), int(STATE_READY));
    QCOMPARE(f.docs.configText(), reread.toString(1));
    QCOMPARE(f.filledFrom, reread.toString(1));
}

// A read brings "old" for a name the user has changed to "edited", plus a group the user never
// touched.
void TestConfigActions::pendingChangesSurviveARead()
{
    StateFixture f(false);
    QVERIFY(f.docs.replaceElement(QStringLiteral("device_name"), {QStringLiteral("name"), QStringLiteral("edited")}));
    QDomDocument read;
    ConfigDocuments::addElement(&read, QStringLiteral("device_name"), {QStringLiteral("name"), QStringLiteral("old")});
    ConfigDocuments::addElement(&read, QStringLiteral("imei"), {QStringLiteral("param"), QStringLiteral("356")});
    QBuffer buffer;
    buffer.setData(read.toString(1).toUtf8());
    f.state->setGlobalState(STATE_READ_CONFIG);
    f.actions->readXmlBuffer(&buffer);
    // Still pending and shown as the next write sends it; the tracker's value is kept beside it.
    QVERIFY(f.docs.hasPendingChanges());
    // The three documents are told apart here: the shown one and the pending one say "edited", the
    // tracker's says "old". If the read won in the shown one, the form would hide the value that
    // the next write sends.
    const QDomElement shown = f.docs.configDoc()->documentElement().firstChildElement(QStringLiteral("device_name"));
    QCOMPARE(shown.attribute(QStringLiteral("name")), QStringLiteral("edited"));
    QCOMPARE(f.docs.trackerDoc().documentElement().firstChildElement(QStringLiteral("device_name")).attribute(
                 QStringLiteral("name")),
             QStringLiteral("old"));
    QCOMPARE(f.docs.changesDoc()->documentElement().firstChildElement(QStringLiteral("device_name")).attribute(
                 QStringLiteral("name")),
             QStringLiteral("edited"));
    // Keeping the edit must not cost the rest of the read: imei, which is not pending, arrives as
    // read.
    QVERIFY(!f.docs.configDoc()->documentElement().firstChildElement(QStringLiteral("imei")).isNull());
}

// Three reasons to refuse a write, each met with the ones before it removed, so that the last box
// can be due to one cause only.
void TestConfigActions::writeRefusals()
{
    StateFixture f(false);
    QSignalSpy writes(f.actions, &ConfigActions::startWriteConfiguration);
    f.actions->writeConfig();
    QCOMPARE(f.boxes.last().text, QStringLiteral("Отсутствуют изменения для записи в терминал"));

    QVERIFY(f.docs.replaceElement(QStringLiteral("device_name"), {QStringLiteral("name"), QStringLiteral("x")}));
    // There is now a change to write, so the refusal that follows comes from the firmware flag
    // alone.
    f.actions->setFirmwareProfile(QStringLiteral("500"), false);
    f.actions->writeConfig();
    QCOMPARE(f.boxes.last().text, QStringLiteral("Версия прошивки терминала не поддерживается конфигуратором"));

    // A value with a line break never reaches the link, whatever put it there.
    f.actions->setFirmwareProfile(QStringLiteral("500"), true);
    // Adds the group straight to the pending document instead of going through replaceElement, so
    // the check made by writeConfig itself is the one tested.
    ConfigDocuments::addElement(f.docs.changesDoc(), QStringLiteral("white_list"),
                                {QStringLiteral("tel"), QStringLiteral("1\r\nRELOAD")});
    f.actions->writeConfig();
    QCOMPARE(f.boxes.last().icon, int(QMessageBox::Critical));
    QCOMPARE(writes.count(), 0);
    // Three calls, three boxes: a refused write must not also ask whether to write.
    QCOMPARE(f.boxes.size(), 3);
}

// Answering No must leave things as if the write had not been asked for: the state is ready, the
// change is pending and nothing is sent.
void TestConfigActions::declinedWriteKeepsChanges()
{
    StateFixture f(false);
    QSignalSpy writes(f.actions, &ConfigActions::startWriteConfiguration);
    QVERIFY(f.docs.replaceElement(QStringLiteral("device_name"), {QStringLiteral("name"), QStringLiteral("x")}));
    f.boxAnswers = {QMessageBox::No};
    f.actions->writeConfig();
    QCOMPARE(f.boxes.last().text, QStringLiteral("Записать конфигурацию в трекер?"));
    QCOMPARE(f.state->globalState(), int(STATE_READY));
    QVERIFY(f.docs.hasPendingChanges());
    QCOMPARE(writes.count(), 0);
}

// The groups the link names as not written, and whether the line was lost. The last row names no
// group at all, and the write must still count as failed.
void TestConfigActions::failedWriteKeepsChangesAndClearsQuit_data()
{
    QTest::addColumn<QStringList>("notWritten");
    QTest::addColumn<bool>("lineLost");
    QTest::newRow("line dropped") << QStringList{QStringLiteral("device_name")} << true;
    QTest::newRow("refused") << QStringList{QStringLiteral("device_name")} << false;
    QTest::newRow("nothing sent") << QStringList() << false;
}

// The write ends when the link says so, never on a state code: a poll cycle
// ending (ready), the state line or a restart after the end change nothing.
void TestConfigActions::failedWriteKeepsChangesAndClearsQuit()
{
    QFETCH(QStringList, notWritten);
    QFETCH(bool, lineLost);
    StateFixture f(false);
    QSignalSpy writes(f.actions, &ConfigActions::startWriteConfiguration);
    QSignalSpy finished(f.actions, &ConfigActions::writeFinished);
    QVERIFY(f.docs.replaceElement(QStringLiteral("device_name"), {QStringLiteral("name"), QStringLiteral("x")}));
    const QString pending = f.docs.changesText();

    f.state->setGlobalState(STATE_READY);
    // No answer is queued in boxAnswers: this call stands after the question was already answered,
    // and the true it returns means the write was handed over.
    QVERIFY(f.actions->writeChangesAndQuit());   // the close question's Yes
    QVERIFY(f.state->quitAfterWrite());
    QCOMPARE(writes.count(), 1);
    QBuffer *buffer = f.actions->xmlBuffer();
    QCOMPARE(QString::fromUtf8(buffer->data()), pending);
    // The buffer is handed over closed, so whoever sends it opens it and reads from the start.
    QVERIFY(!buffer->isOpen());
    QCOMPARE(f.docs.changesText(), pending);   // still pending while the write runs

    // Goes through state codes that may come up during a write, a disconnect among them; none of
    // them may end the write, drop the quit request or emit writeFinished.
    for (int code : {int(STATE_STATUS_REQUEST), int(STATE_READY), int(STATE_WRITE_CONFIG), int(STATE_DISCONNECTED)})
        f.state->setGlobalState(code);
    QVERIFY(f.actions->writeInFlight());
    QVERIFY(f.state->quitAfterWrite());
    QCOMPARE(finished.count(), 0);

    // The failed end keeps the changes and cancels the quit: closing the program now would lose
    // what was not written.
    f.actions->writeEnded(false, notWritten, {}, lineLost);
    QCOMPARE(f.docs.changesText(), pending);
    QVERIFY(!f.state->quitAfterWrite());
    QCOMPARE(finished.count(), 1);
    QCOMPARE(finished.first().first().toBool(), false);
    // The report may appear after writeEnded has returned, so the test keeps the event loop
    // running until the box is there.
    QTRY_VERIFY(!f.boxes.isEmpty());
    QVERIFY(f.boxes.last().text.startsWith(QStringLiteral("Конфигурация не записана в терминал.")));
    QCOMPARE(f.boxes.last().text.contains(QStringLiteral("Связь с терминалом прервалась")), lineLost);

    // A later end is not taken for that write's.
    int quits = 0;
    QObject::connect(f.state, &DeviceStateController::quitRequested, [&] { ++quits; });
    // No write is in flight any more, so this successful end must be ignored. If it were taken for
    // the failed write's, it would clear the pending change and emit writeFinished a second time;
    // the reload state after it must not quit the program either.
    f.actions->writeEnded(true, {}, {}, false);
    f.state->setGlobalState(STATE_RELOAD);
    QCOMPARE(f.docs.changesText(), pending);
    QCOMPARE(quits, 0);
    QCOMPARE(finished.count(), 1);
}

// The second column is the end of the expected box text. A group edited again follows the one the
// link named, so the order in the string matters.
void TestConfigActions::brokenOffWriteNamesWhatTheTrackerConfirmed_data()
{
    QTest::addColumn<bool>("editedAgain");
    QTest::addColumn<QString>("notWritten");
    // Without the form the groups go by their tags.
    QTest::newRow("as written") << false << QStringLiteral("«period»");
    // Its new value is pending: named as not written too.
    QTest::newRow("edited again during the write") << true << QStringLiteral("«period», «device_name»");
}

// A write broken off after the tracker confirmed a group: the report names
// that group apart, and it stays pending with the rest (no restart took it).
void TestConfigActions::brokenOffWriteNamesWhatTheTrackerConfirmed()
{
    QFETCH(bool, editedAgain);
    QFETCH(QString, notWritten);
    StateFixture f(false);
    QVERIFY(f.docs.replaceElement(QStringLiteral("device_name"), {QStringLiteral("name"), QStringLiteral("x")}));
    QVERIFY(f.docs.replaceElement(QStringLiteral("period"), {QStringLiteral("min"), QStringLiteral("40")}));
    f.state->setGlobalState(STATE_READY);
    f.boxAnswers = {QMessageBox::Yes};
    f.actions->writeConfig();
    // The tracker has confirmed "x", but "y" is what is pending now, so the same group is expected
    // both among the confirmed and among the unwritten.
    if (editedAgain)
        QVERIFY(f.docs.replaceElement(QStringLiteral("device_name"), {QStringLiteral("name"), QStringLiteral("y")}));
    // Taken after the possible second edit, so the comparison at the end also proves that "y" was
    // kept.
    const QString pending = f.docs.changesText();
    // Drops the write question from the list, so that the size of 1 below counts the report alone.
    f.boxes.clear();
    // The last argument names the groups the tracker confirmed before the break; here period did
    // not get through and device_name did.
    f.actions->writeEnded(false, {QStringLiteral("period")}, {}, false, {QStringLiteral("device_name")});
    QTRY_COMPARE(f.boxes.size(), 1);
    QCOMPARE(f.boxes.at(0).text, QStringLiteral("Терминал подтвердил запись этих изменений:\n"
                                                 "«device_name»\n\n"
                                                 "Остальные изменения не записаны в терминал.\n\n"
                                                 "Изменения остаются не записанными:\n")
                                     + notWritten);
    QCOMPARE(f.docs.changesText(), pending);
}

// Follows three groups through one write: one taken, one edited meanwhile and one refused.
void TestConfigActions::confirmedWriteClearsWhatWasWritten()
{
    StateFixture f(false);
    QSignalSpy finished(f.actions, &ConfigActions::writeFinished);
    QVERIFY(f.docs.replaceElement(QStringLiteral("device_name"), {QStringLiteral("name"), QStringLiteral("x")}));
    QVERIFY(f.docs.replaceElement(QStringLiteral("sim_mode"), {QStringLiteral("mode"), QStringLiteral("1")}));
    QVERIFY(f.docs.replaceElement(QStringLiteral("period"), {QStringLiteral("min"), QStringLiteral("30")}));
    f.state->setGlobalState(STATE_READY);
    f.boxAnswers = {QMessageBox::Yes};
    f.actions->writeConfig();
    QVERIFY(f.actions->writeInFlight());
    f.state->setGlobalState(STATE_WRITE_CONFIG);
    // Edited again while the write runs, and refused by the tracker: both stay.
    QVERIFY(f.docs.replaceElement(QStringLiteral("sim_mode"), {QStringLiteral("mode"), QStringLiteral("2")}));
    // The end is a success although period was refused. Of the three, device_name "x" is cleared,
    // sim_mode was sent as 1 but is now 2 and stays, and period stays because the tracker did not
    // take it.
    f.actions->writeEnded(true, {QStringLiteral("period")}, {}, false);

    QCOMPARE(finished.count(), 1);
    QCOMPARE(finished.first().first().toBool(), true);
    const QDomElement root = f.docs.changesDoc()->documentElement();
    QVERIFY(root.firstChildElement(QStringLiteral("device_name")).isNull());
    QCOMPARE(root.firstChildElement(QStringLiteral("sim_mode")).attribute(QStringLiteral("mode")), QStringLiteral("2"));
    QVERIFY(!root.firstChildElement(QStringLiteral("period")).isNull());

    // A write that the tracker takes whole leaves nothing pending.
    f.state->setGlobalState(STATE_READY);
    // This write carries what was left, sim_mode 2 and period 30. With no refusal and no edit in
    // between, both are cleared.
    f.boxAnswers = {QMessageBox::Yes};
    f.actions->writeConfig();
    f.state->setGlobalState(STATE_WRITE_CONFIG);
    f.actions->writeEnded(true, {}, {}, false);
    QVERIFY(!f.docs.hasPendingChanges());
}

// A write asked for while another runs waits behind it in the link: each
// ends with its own result, and the first one's end keeps what was edited
// for the second pending.
void TestConfigActions::writeAskedDuringAWriteEndsOnItsOwn()
{
    StateFixture f(false);
    QSignalSpy finished(f.actions, &ConfigActions::writeFinished);
    QVERIFY(f.docs.replaceElement(QStringLiteral("device_name"), {QStringLiteral("name"), QStringLiteral("x")}));
    QVERIFY(handOverTwoWrites(f));
    // The pending text with the name "y". The first write carried "x", so its end must not touch
    // this.
    const QString second = f.docs.changesText();

    f.actions->writeEnded(true, {}, {}, false);
    QCOMPARE(finished.count(), 1);
    QCOMPARE(finished.last().first().toBool(), true);
    QCOMPARE(f.docs.changesText(), second);
    // Still in flight after one end: this is the proof that handOverTwoWrites left two writes and
    // not one.
    QVERIFY(f.actions->writeInFlight());

    // The restart after the first write drops the second.
    f.boxes.clear();
    // The second write fails, so "y" remains pending, and this end is reported as a failure of its
    // own although the first write succeeded.
    f.actions->writeEnded(false, {QStringLiteral("device_name")}, {}, true);
    QCOMPARE(finished.count(), 2);
    QCOMPARE(finished.last().first().toBool(), false);
    QCOMPARE(f.docs.changesText(), second);
    QVERIFY(!f.actions->writeInFlight());
    QTRY_VERIFY(!f.boxes.isEmpty());
    QVERIFY(f.boxes.last().text.startsWith(QStringLiteral("Конфигурация не записана в терминал.")));
}

// Two writes in flight: what the tracker refused in the first is pending
// until the second has written it, and is reported once.
void TestConfigActions::eachWriteSettlesItsOwnRefusals()
{
    StateFixture f(false);
    QSignalSpy finished(f.actions, &ConfigActions::writeFinished);
    QVERIFY(f.docs.replaceElement(QStringLiteral("device_name"), {QStringLiteral("name"), QStringLiteral("x")}));
    QVERIFY(f.docs.replaceElement(QStringLiteral("period"), {QStringLiteral("min"), QStringLiteral("40")}));
    // The first write carries name "x" and period 40. period is still pending at the second, which
    // therefore carries it again together with name "y".
    QVERIFY(handOverTwoWrites(f));

    f.boxes.clear();
    f.actions->writeEnded(true, {QStringLiteral("period")}, {}, false);
    QTRY_COMPARE(f.boxes.size(), 1);
    QVERIFY(f.docs.hasPendingChanges());
    // The second write settles both groups. If the refusal of period were carried over from the
    // first write, it would stay pending here.
    f.actions->writeEnded(true, {}, {}, false);
    QCOMPARE(finished.count(), 2);
    QVERIFY2(!f.docs.hasPendingChanges(), qPrintable(f.docs.changesText()));
    // Gives a late second report the chance to appear; without it the box count below could pass
    // too early.
    QCoreApplication::processEvents();
    QCOMPARE(f.boxes.size(), 1);
}

// The fixture builds a QMainWindow, which needs the QApplication that this macro creates; the
// guiless variant would not do.
QTEST_MAIN(TestConfigActions)
#include "tst_configactions.moc"
