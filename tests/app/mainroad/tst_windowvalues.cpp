// Values through the whole window against a simulated tracker: what nobody
// changed is never rewritten, a value typed out of its rule is refused with
// its field named rather than corrected, a file's values outside the form are
// written exactly, and a file's group that repeats or holds what its values
// cannot is refused when the file is opened (files this program saved:
// tst_savedfiles).
#include "app/devicestatecontroller.h"
#include "app/mainwindow.h"
#include "config/configdocuments.h"
#include "config/parametertable.h"
#include "device/devicetypes.h"
#include "dialogs/teleditform.h"
#include "platform/appdir.h"
#include "platform/desktop.h"
#include "platform/serialports.h"
#include "platform/timerscale.h"
#include "toplevel.h"
#include "trackerfixture.h"
#include "typing.h"
#include "windowsettings.h"

#include <QAbstractButton>
#include <QClipboard>
#include <QCheckBox>
#include <QDialog>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSettings>
#include <QStackedWidget>
#include <QSlider>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#define WAIT_READY() QTRY_COMPARE_WITH_TIMEOUT(state()->globalState(), int(STATE_READY), 10000)

namespace {

// The regular groups whose every value is a number of a range in a line: the
// ones a round trip at and just outside their bounds goes through.
QVector<const ParameterTable::Group *> rangedGroups()
{
    QVector<const ParameterTable::Group *> out;
    for (const ParameterTable::Group &g : ParameterTable::groups()) {
        if (g.ownAnswer || g.ownFill || g.twoInstances || g.writeMark == ParameterTable::WriteMark::None)
            continue;
        bool ranged = !g.fields.isEmpty();
        for (const ParameterTable::Attribute &a : g.fields) {
            ranged = ranged && a.kind == ParameterTable::Kind::Number && a.hasRange() && !a.widget.isEmpty()
                     && !a.widget.endsWith(QLatin1String("Slider"));   // a slider cannot show what is out of it
        }
        if (ranged)
            out << &g;
    }
    return out;
}

// The values of a group, each its bound moved by `step` (0: at the bound).
QStringList boundValues(const ParameterTable::Group &g, bool top, int step)
{
    QStringList values;
    for (const ParameterTable::Attribute &a : g.fields)
        values << QString::number(top ? a.max + step : a.min - step);
    return values;
}

QString element(const ParameterTable::Group &g, const QStringList &values)
{
    QString xml = QStringLiteral("<") + g.element;
    for (int i = 0; i < g.fields.size(); ++i)
        xml += QStringLiteral(" %1=\"%2\"").arg(g.fields.at(i).name, values.at(i));
    return xml + QStringLiteral("/>");
}

// What a field looks like inside its border, away from its text: the style
// sheet's mark of a pending value or one outside the form's rules.
QColor fieldColour(QWidget *field)
{
    const QImage shot = field->grab().toImage();
    return shot.pixelColor(shot.width() - 4, 3);
}
const QColor kPendingColour(255, 238, 196);
const QColor kBreachColour(250, 216, 212);
const QColor kNotReadColour(218, 200, 240);

// A box's text without its quotes: each language has its own kind.
QString unquoted(QString text)
{
    for (const QChar q : {QChar(0x00AB), QChar(0x00BB), QChar(0x201C), QChar(0x201D)})
        text.remove(q);
    return text;
}

// The page of the window's stack a field stands on.
QWidget *pageOf(QWidget *field)
{
    QWidget *w = field;
    while (w->parentWidget() && !qobject_cast<QStackedWidget *>(w->parentWidget()))
        w = w->parentWidget();
    return w;
}

} // namespace

class TstWindowValues : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<QTemporaryDir> dir;
    QStringList boxes;
    QString dialogAnswer;
    std::unique_ptr<MainWindow> window;
    std::unique_ptr<TrackerFixture> tracker;

    DeviceStateController *state() const { return window->findChild<DeviceStateController *>(); }
    ConfigDocuments *documents() const { return window->findChild<ConfigDocuments *>(); }
    template<class T>
    T *widget(const QString &name) const
    {
        T *w = window->findChild<T *>(name);
        if (!w)
            qWarning("no widget %s", qPrintable(name));
        return w;
    }
    QString pending(const QString &tag) const
    {
        const QDomElement e = documents()->changesDoc()->documentElement().firstChildElement(tag);
        return e.isNull() ? QString() : QStringLiteral("pending");
    }
    // A tracker of both series holding `values` (state keys), found and read by the window.
    bool openOn(const QMap<QString, QString> &values, const QString &profile = QStringLiteral("fw500_2"))
    {
        tracker = std::make_unique<TrackerFixture>();
        if (!tracker->sim.loadProfile(profile))
            return false;
        tracker->sim.setParameter(QStringLiteral("device_name"), QStringLiteral("Bus12"));
        for (auto it = values.begin(); it != values.end(); ++it)
            tracker->sim.setParameter(it.key(), it.value());
        if (!tracker->start())
            return false;
        window.reset(new MainWindow);
        window->buildAllPages();
        return true;
    }
    // The window made next speaks `lang`.
    bool setLanguage(const QString &lang)
    {
        QSettings(dir->filePath(QStringLiteral("settings.conf")), QSettings::IniFormat)
            .setValue(QStringLiteral("Language/lang"), lang);
        return QDir(dir->path()).mkpath(QStringLiteral("translations"))
               && QFile::copy(QStringLiteral(ORVO_TRANSLATIONS_DIR "/en.qm"),
                              dir->filePath(QStringLiteral("translations/en.qm")));
    }
    // Ends a line's edit as Return or leaving the field does.
    static void finish(QLineEdit *line, const QString &text)
    {
        line->setText(text);
        QTest::keyClick(line, Qt::Key_Return);
    }
    // The window's language for the next window made.
    void useLanguage(const QString &language)
    {
        QVERIFY(QDir(dir->path()).mkpath(QStringLiteral("translations")));
        QVERIFY(QFile::copy(QStringLiteral(ORVO_TRANSLATIONS_DIR "/en.qm"), dir->filePath("translations/en.qm")));
        QSettings settings(dir->filePath(QStringLiteral("settings.conf")), QSettings::IniFormat);
        settings.setValue(QStringLiteral("Language/lang"), language);
    }
    // "tag.attribute=min..max": the table's range of a value, narrowed until cleanup.
    static void narrowRange(const QString &rule)
    {
        QVector<ParameterTable::Group> table = ParameterTable::groups();
        const QString tag = rule.section('.', 0, 0);
        const QString attribute = rule.section('.', 1).section('=', 0, 0);
        const QString range = rule.section('=', 1);
        for (ParameterTable::Group &g : table) {
            for (ParameterTable::Attribute &a : g.fields) {
                if (g.element == tag && a.name == attribute) {
                    a.min = range.section(QStringLiteral(".."), 0, 0).toLongLong();
                    a.max = range.section(QStringLiteral(".."), 1).toLongLong();
                }
            }
        }
        ParameterTable::setGroups(table);
    }
    // What a field shows: a line's text, a slider's position, a combo box's entry.
    static QString shownValue(QWidget *w)
    {
        if (auto *line = qobject_cast<QLineEdit *>(w))
            return line->text();
        if (auto *slider = qobject_cast<QSlider *>(w))
            return QString::number(slider->value());
        if (auto *box = qobject_cast<QComboBox *>(w))
            return QString::number(box->currentIndex());
        return QString();
    }
    // With ORVO_RENDER_DIR set, the field and its caption are kept as a picture to look at.
    static void keepPicture(QWidget *field, const QString &name)
    {
        const QString folder = qEnvironmentVariable("ORVO_RENDER_DIR");
        QWidget *shown = field->parentWidget() ? field->parentWidget() : field;
        if (!folder.isEmpty() && QDir().mkpath(folder))
            shown->grab().save(QDir(folder).filePath(name + QLatin1Char('_') + QTest::currentDataTag() + ".png"));
    }
    // Writes what is pending; the commands the tracker got up to its restart.
    QStringList write()
    {
        tracker->sim.clearReceived();
        widget<QAbstractButton>(QStringLiteral("writeConfigButton"))->click();
        boxes.removeAll(QStringLiteral("Записать конфигурацию в трекер?"));
        if (!QTest::qWaitFor([this] { return tracker->sim.receivedCommands().contains(QStringLiteral("RELOAD")); },
                             10000))
            return {QStringLiteral("no restart")};
        const QStringList got = tracker->sim.receivedCommands();
        return got.mid(0, got.indexOf(QStringLiteral("RELOAD")));
    }
    bool openFile(const QString &groups)
    {
        dialogAnswer = dir->filePath(QStringLiteral("values.xml"));
        QFile file(dialogAnswer);
        if (!file.open(QIODevice::WriteOnly))
            return false;
        file.write(("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<configuration>" + groups + "</configuration>")
                       .toUtf8());
        file.close();
        widget<QAbstractButton>(QStringLiteral("openFileButton"))->click();
        return true;
    }
    static bool sentWith(const QStringList &commands, const QString &prefix)
    {
        for (const QString &c : commands) {
            if (c.startsWith(prefix))
                return true;
        }
        return false;
    }
    // One edit as the person makes it, "widget=value": a line typed over, a
    // combo box's entry chosen by position (or by its code, "=code:EGTS"), a
    // slider moved, a check box clicked (no value).
    void edit(const QString &assignment)
    {
        const QString name = assignment.section('=', 0, 0);
        const QString value = assignment.section('=', 1);
        QWidget *w = widget<QWidget>(name);
        QVERIFY2(w, qPrintable(name));
        if (auto *line = qobject_cast<QLineEdit *>(w)) {
            typeOver(line, value);
        } else if (auto *box = qobject_cast<QComboBox *>(w)) {
            const int index = value.startsWith(QLatin1String("code:")) ? box->findData(value.mid(5)) : value.toInt();
            QVERIFY2(index >= 0 && index < box->count() && index != box->currentIndex(), qPrintable(assignment));
            box->setCurrentIndex(index);
        } else if (auto *slider = qobject_cast<QSlider *>(w)) {
            slider->setValue(value.toInt());
        } else if (auto *button = qobject_cast<QAbstractButton *>(w)) {
            button->click();
        }
    }

private slots:
    void init()
    {
        dir.reset(new QTemporaryDir);
        QVERIFY(answerForThePerson(*dir, QStringLiteral(ORVO_FIXTURE_DB), &boxes, &dialogAnswer));
    }
    void cleanup()
    {
        window.reset();
        tracker.reset();
        resetWindowTestSeams();
        ParameterTable::resetGroups();
        dir.reset();
    }

    // A tracker value outside the form's range is shown whole and flagged;
    // passing through its field queues nothing, and an edit beside it sends
    // it back as it was.
    void trackerValuesOutsideFormRanges_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("held");
        QTest::addColumn<QString>("line");        // passed through
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("edit");        // "widget=text" of a value beside it; a check box is clicked
        QTest::addColumn<QString>("sent");        // the group's command after the edit; empty: none
        QTest::newRow("battery above") << "charge_settings" << "0,1200" << "capasityLineEdit" << "1200"
                                       << "fastChargeCheckBox" << "CHARGE 1,1200";
        QTest::newRow("battery below") << "charge_settings" << "1,100" << "capasityLineEdit" << "100"
                                       << "fastChargeCheckBox" << "CHARGE 0,100";
        QTest::newRow("backup time above") << "discharge_settings" << "90000,600" << "backUpTimeLineEdit" << "90000"
                                           << "idleBackupLineEdit=700" << "DISCHARGE 90000,700";
        QTest::newRow("packet above") << "traffic" << "10,120,1500" << "maxPackSizeLine" << "1500"
                                      << "keepAliveLine=130" << "TRAFFIC 10,130,1500";
        QTest::newRow("limit above the ceiling") << "input_limits_0" << "50000,9000" << "in0Log0Line" << "50000"
                                                 << "" << "";
        QTest::newRow("limits out of order") << "input_limits_0" << "40000,0" << "in0Log0Line" << "40000" << "" << "";
        QTest::newRow("angle left empty") << "quality_track" << "5,,300,20" << "angel_line" << ""
                                          << "speedMin_line=7" << "TRACK 7,,300,20";
    }
    void trackerValuesOutsideFormRanges()
    {
        QFETCH(QString, key);
        QFETCH(QString, held);
        QFETCH(QString, line);
        QFETCH(QString, shown);
        QFETCH(QString, edit);
        QFETCH(QString, sent);
        QVERIFY(openOn({{key, held}}));
        WAIT_READY();
        auto *field = widget<QLineEdit>(line);
        QVERIFY(field);
        QCOMPARE(field->text(), shown);
        if (!shown.isEmpty()) {
            QVERIFY(field->property("ruleBreach").isValid());
            QVERIFY(!field->toolTip().isEmpty());
            QCOMPARE(fieldColour(field), kBreachColour);
        }

        finish(field, field->text());
        QVERIFY2(!documents()->hasPendingChanges(), qPrintable(documents()->changesText()));
        QVERIFY2(boxes.isEmpty(), qPrintable(boxes.join('\n')));
        if (edit.isEmpty())
            return;

        if (edit.contains('='))
            finish(widget<QLineEdit>(edit.section('=', 0, 0)), edit.section('=', 1));
        else
            widget<QAbstractButton>(edit)->click();
        QVERIFY2(boxes.isEmpty(), qPrintable(boxes.join('\n')));
        const QStringList commands = write();
        QVERIFY2(commands.contains(sent), qPrintable(commands.join(" | ")));
    }

    // Typed out of range: refused with the field named, never corrected; the
    // field goes back to the value held, so the screen shows what a save and
    // a write take, and the next edit of the group is judged on its own.
    void typedValueOutOfRangeRefused_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("held");
        QTest::addColumn<QString>("range");
        QTest::addColumn<QString>("beside");   // a check box of the group, or a line and its text
        QTest::addColumn<QString>("sent");
        QTest::newRow("battery") << "capasityLineEdit" << "2000" << "1000" << "250...1100" << "fastChargeCheckBox"
                                 << "CHARGE 0,1000";
        QTest::newRow("parked") << "periodMaxLine" << "5000" << "120" << "10...3600" << "periodMinLine=40"
                                << "PERIOD 40,120";
    }
    void typedValueOutOfRangeRefused()
    {
        QFETCH(QString, line);
        QFETCH(QString, typed);
        QFETCH(QString, held);
        QFETCH(QString, range);
        QFETCH(QString, beside);
        QFETCH(QString, sent);
        QVERIFY(openOn({{"charge_settings", "1,1000"}}));
        WAIT_READY();
        auto *field = widget<QLineEdit>(line);
        typeOver(field, typed);
        QCOMPARE(boxes.size(), 1);
        QVERIFY2(boxes.at(0).contains(range), qPrintable(boxes.at(0)));
        QVERIFY2(!boxes.at(0).contains(QStringLiteral("charge_settings")) && boxes.at(0).contains(QStringLiteral(": ")),
                 qPrintable(boxes.at(0)));
        QCOMPARE(field->text(), held);
        QVERIFY(!documents()->hasPendingChanges());

        // What is saved is what is shown.
        dialogAnswer = dir->filePath(QStringLiteral("shown.xml"));
        widget<QAbstractButton>(QStringLiteral("saveFileButton"))->click();
        QFile saved(dialogAnswer);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        const QByteArray text = saved.readAll();
        QVERIFY2(!text.contains(typed.toUtf8()), text.constData());

        // The next edit of the group is taken, and writes the value shown.
        boxes.clear();
        if (beside.contains('='))
            finish(widget<QLineEdit>(beside.section('=', 0, 0)), beside.section('=', 1));
        else
            widget<QAbstractButton>(beside)->click();
        QVERIFY2(boxes.isEmpty(), qPrintable(boxes.join('\n')));
        QCOMPARE(field->text(), held);
        const QStringList commands = write();
        QVERIFY2(commands.contains(sent), qPrintable(commands.join(" | ")));
    }

    // A value refused as it is entered goes back on screen to the one Save
    // and Write take, in each kind of field and in both languages, the box
    // saying why: a text its command cannot carry (a comma in an access
    // point, a blank in a host), and, by a narrower range put in the table
    // for the test, a slider's position and a combo box's entry.
    void refusedValueGoesBackOnScreen_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("rule");      // "tag.attribute=min..max" narrowed for the test; empty: none
        QTest::addColumn<QString>("edit");      // as edit() takes it
        QTest::addColumn<QString>("shown");     // the field's text, position or index afterwards
        QTest::addColumn<QString>("reason");    // part of the box
        QTest::addColumn<QString>("beside");    // a valid edit of the same group afterwards
        QTest::addColumn<QString>("sent");
        for (const QString language : {QStringLiteral("ru"), QStringLiteral("en")}) {
            const bool en = language == QLatin1String("en");
            auto row = [&](const char *name, const char *rule, const char *edit, const char *shown, const char *ru,
                           const char *english, const char *beside, const char *sent) {
                QTest::newRow(qPrintable(language + ' ' + name))
                    << language << QString::fromLatin1(rule) << QString::fromLatin1(edit) << QString::fromLatin1(shown)
                    << QString::fromUtf8(en ? english : ru) << QString::fromLatin1(beside)
                    << QString::fromLatin1(sent);
            };
            row("SIM 1 access point", "", "gprs1_apn_line=apn,bad", "internet.mts.ru", "содержит «,»", "holds “,”",
                "gprs1_login_line=user2", "SETGPRS1 internet.mts.ru,user2,mts");
            row("SIM 0 password", "", "gprs0_pass_line=pa,ss", "gdata", "содержит «,»", "holds “,”",
                "gprs0_login_line=user2", "SETGPRS0 internet,user2,gdata");
            row("main server", "", "host0_ip_line=a b.example", "193.0.2.10", "содержит «пробел»",
                "holds “a blank”", "port0_line=20600", "SETSERV 193.0.2.10:20600,track.example.com:20501");
            row("speaker slider", "voice_param.loudness=0..90", "speakerVolumeSlider=95", "80", "0...90",
                "0...90", "micGainSlider=11", "VOICE 80,11");
            row("melody combo box", "rings_param.ring_melody=1..2", "melodyComboBox=3", "1", "1...2", "1...2",
                "autoAnswerComboBox=1", "RINGS 1,70,2");
        }
    }
    void refusedValueGoesBackOnScreen()
    {
        QFETCH(QString, language);
        QFETCH(QString, rule);
        QFETCH(QString, edit);
        QFETCH(QString, shown);
        QFETCH(QString, reason);
        QFETCH(QString, beside);
        QFETCH(QString, sent);
        useLanguage(language);
        if (!rule.isEmpty())
            narrowRange(rule);
        QVERIFY(openOn({}));
        WAIT_READY();
        const QString name = edit.section('=', 0, 0);
        QWidget *field = widget<QWidget>(name);
        this->edit(edit);
        QVERIFY2(boxes.size() == 1, qPrintable(boxes.join('\n')));
        const QString notSaved = language == QLatin1String("en") ? QStringLiteral("The change was not recorded.")
                                                                 : QStringLiteral("Изменение не сохранено.");
        QVERIFY2(boxes.at(0).contains(reason) && boxes.at(0).endsWith(notSaved), qPrintable(boxes.at(0)));
        QCOMPARE(shownValue(field), shown);
        QVERIFY(!documents()->hasPendingChanges());
        keepPicture(field, name);

        // What is saved is what is shown, and so is what the next edit of the group writes.
        dialogAnswer = dir->filePath(QStringLiteral("shown.xml"));
        widget<QAbstractButton>(QStringLiteral("saveFileButton"))->click();
        QFile saved(dialogAnswer);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        const QByteArray text = saved.readAll();
        if (qobject_cast<QLineEdit *>(field))
            QVERIFY2(!text.contains(edit.section('=', 1).toUtf8()), text.constData());
        boxes.clear();
        this->edit(beside);
        QVERIFY2(boxes.isEmpty(), qPrintable(boxes.join('\n')));
        QCOMPARE(shownValue(field), shown);
        const QStringList commands = write();
        QVERIFY2(commands.contains(sent), qPrintable(commands.join(" | ")));
    }

    // A number a list's rule refuses (here a length narrowed for the test)
    // joins no list: the list shows what Save and Write take, in both languages.
    void refusedNumberLeavesTheListAsHeld_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("ru") << "ru";
        QTest::newRow("en") << "en";
    }
    void refusedNumberLeavesTheListAsHeld()
    {
        QFETCH(QString, language);
        useLanguage(language);
        QVector<ParameterTable::Group> table = ParameterTable::groups();
        for (ParameterTable::Group &g : table) {
            for (ParameterTable::Attribute &a : g.fields) {
                if (g.element == QLatin1String("white_list") && a.name.startsWith(QLatin1String("number_")))
                    a.maxLength = 5;
            }
        }
        ParameterTable::setGroups(table);
        QVERIFY(openOn({}));
        WAIT_READY();
        auto *list = widget<QListWidget>(QStringLiteral("whiteTelList"));
        const QStringList held{QStringLiteral("+79001112233"), QStringLiteral("+79002223344")};
        auto shown = [list] {
            QStringList numbers;
            for (int i = 0; i < list->count(); ++i)
                numbers << list->item(i)->text();
            return numbers;
        };
        QCOMPARE(shown(), held);
        widget<QAbstractButton>(QStringLiteral("addWhiteTelButton"))->click();
        QDialog *editor = nullptr;
        QTRY_VERIFY((editor = window->findChild<QDialog *>(QStringLiteral("TelEditForm"))));
        editor->findChild<QLineEdit *>(QStringLiteral("lineEdit"))->setText(QStringLiteral("+7(900)111-22-44"));
        editor->findChild<QAbstractButton *>(QStringLiteral("ok_pushButton"))->click();
        QVERIFY2(boxes.size() == 1
                     && boxes.at(0).contains(language == QLatin1String("en") ? QStringLiteral("longer than 5 characters")
                                                                            : QStringLiteral("длиннее 5 знаков")),
                 qPrintable(boxes.join('\n')));
        QCOMPARE(shown(), held);
        QVERIFY(!documents()->hasPendingChanges());
        keepPicture(list, QStringLiteral("whiteTelList"));
    }

    // A group that is only unfinished across its fields (an address still
    // without its port, min above max until max is raised) keeps what is
    // typed: the person finishes it in the next field, and both go out.
    void groupFinishedInItsNextField_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<QString>("sent");
        QTest::newRow("alternative server") << "url_line=alt.example.org" << "url_port_line=20600"
                                            << "SETSERV 193.0.2.10:20500,alt.example.org:20600";
        QTest::newRow("moving above parked") << "periodMinLine=600" << "periodMaxLine=1200" << "PERIOD 600,1200";
    }
    void groupFinishedInItsNextField()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(QString, sent);
        QVERIFY(openOn({{"server_params", "193.0.2.10:20500"}}));
        WAIT_READY();
        auto *firstLine = widget<QLineEdit>(first.section('=', 0, 0));
        typeOver(firstLine, first.section('=', 1));
        QCOMPARE(firstLine->text(), first.section('=', 1));
        boxes.clear();
        typeOver(widget<QLineEdit>(second.section('=', 0, 0)), second.section('=', 1));
        QVERIFY2(boxes.isEmpty(), qPrintable(boxes.join('\n')));
        QCOMPARE(firstLine->text(), first.section('=', 1));
        const QStringList commands = write();
        QVERIFY2(commands.contains(sent), qPrintable(commands.join(" | ")));
    }

    // Every kind of blank after a server's address, pasted from a web page or
    // a PDF, is a blank there: typed into the form or opened from a file it is
    // refused with the field named, the rest of the file is taken, and no
    // command carries it.
    void everyBlankInAHostRefused_data()
    {
        QTest::addColumn<QString>("blank");
        QTest::addColumn<bool>("fromFile");
        const struct
        {
            const char *name;
            ushort code;
        } blanks[] = {{"no-break space", 0x00a0}, {"tab", 0x0009}, {"thin space", 0x2009}, {"ideographic space", 0x3000}};
        for (const auto &b : blanks) {
            QTest::addRow("%s typed", b.name) << QString(QChar(b.code)) << false;
            QTest::addRow("%s from a file", b.name) << QString(QChar(b.code)) << true;
        }
    }
    void everyBlankInAHostRefused()
    {
        QFETCH(QString, blank);
        QFETCH(bool, fromFile);
        QVERIFY(openOn({}));
        WAIT_READY();
        auto *host = widget<QLineEdit>(QStringLiteral("host0_ip_line"));
        const QString held = host->text();
        if (fromFile) {
            QVERIFY(openFile(QStringLiteral("<device_name name=\"Good_1\"/><server_params ip=\"192.0.2.10&#%1;\" "
                                            "port=\"20100\"/>")
                                 .arg(blank.at(0).unicode())));
        } else {
            host->setFocus();
            host->end(false);
            if (blank == QLatin1String("\t")) {
                // A tab comes into a line only by a paste.
                QApplication::clipboard()->setText(blank);
                QTest::keyClick(host, Qt::Key_V, Qt::ControlModifier);
            } else {
                typeText(host, blank);
            }
            QTest::keyClick(host, Qt::Key_Return);
        }
        QVERIFY2(boxes.size() == 1, qPrintable(boxes.join('\n')));
        const QString box = unquoted(boxes.at(0));
        QVERIFY2(box.contains(QStringLiteral("Основной сервер, Адрес сервера содержит пробел")), qPrintable(box));
        QCOMPARE(host->text(), held);
        boxes.clear();
        if (!fromFile)
            typeOver(widget<QLineEdit>(QStringLiteral("nameLine")), QStringLiteral("Good_1"));
        const QStringList commands = write();
        QVERIFY2(commands.contains(QStringLiteral("NAME Good_1")), qPrintable(commands.join(" | ")));
        QVERIFY2(!sentWith(commands, QStringLiteral("SETSERV")), qPrintable(commands.join(" | ")));
    }

    // A box about a group names each field that breaks its rule, each by the
    // server it belongs to.
    void refusalNamesEachFieldByItsServer_data()
    {
        QTest::addColumn<QString>("groups");
        QTest::addColumn<QStringList>("named");
        QTest::addColumn<QStringList>("notNamed");
        QTest::newRow("blanks in both addresses")
            << "<server_params ip=\"a b\" port=\"1\" dn=\"c&#160;d\" dn_port=\"2\"/>"
            << QStringList{"Основной сервер, Адрес сервера", "Альтернативный сервер, Адрес сервера"} << QStringList();
        QTest::newRow("lone blank port of the alternative server")
            << "<server_params ip=\"a\" port=\"1\" dn=\"\" dn_port=\" \"/>"
            << QStringList{"Альтернативный сервер, Порт"} << QStringList{"Основной сервер"};
        QTest::newRow("blank main protocol before an alternative")
            << "<protocol main=\" \" alt=\"1\"/>" << QStringList{"Основной сервер, Протокол"}
            << QStringList{"Альтернативный сервер"};
        QTest::newRow("no protocol at all") << "<protocol main=\"\" alt=\"\" third=\"\"/>"
                                            << QStringList{"Основной сервер, Протокол"} << QStringList();
    }
    void refusalNamesEachFieldByItsServer()
    {
        QFETCH(QString, groups);
        QFETCH(QStringList, named);
        QFETCH(QStringList, notNamed);
        QVERIFY(openOn({}));
        WAIT_READY();
        QVERIFY(openFile(QStringLiteral("<device_name name=\"Good_1\"/>") + groups));
        QVERIFY2(boxes.size() == 1, qPrintable(boxes.join('\n')));
        const QString box = unquoted(boxes.at(0));
        for (const QString &field : named)
            QVERIFY2(box.contains(field), qPrintable(box));
        for (const QString &field : notNamed)
            QVERIFY2(!box.contains(field), qPrintable(box));
        boxes.clear();
        const QStringList commands = write();
        QVERIFY2(commands == QStringList{QStringLiteral("NAME Good_1")}, qPrintable(commands.join(" | ")));
    }

    // Groups of a file that the tracker would take as something else are
    // refused at open; the rest of the file is written.
    void hostileFilesRefusedAtOpen_data()
    {
        QTest::addColumn<QString>("groups");
        QTest::addColumn<QString>("forbidden");   // no command sent starts so
        QTest::addColumn<QString>("sent");        // besides the good name
        auto row = [](const char *name, const char *groups, const char *forbidden, const char *sent = "") {
            QTest::newRow(name) << QString::fromUtf8(groups) << QString::fromLatin1(forbidden)
                                << QString::fromLatin1(sent);
        };
        row("group twice", "<period min=\"20\" max=\"60\"/><period min=\"30\" max=\"90\"/>", "PERIOD");
        row("text in a number field", "<period min=\"abc\" max=\"60\"/>", "PERIOD");
        row("number beyond 32 bits", "<charge_settings enabled=\"1\" capasity=\"4294967296\"/>", "CHARGE");
        row("auto answer beyond 32 bits",
            "<rings_param auto_answer=\"4294967296\" ring_vol=\"70\" ring_melody=\"1\"/>", "RINGS");
        row("melody at the end of int",
            "<rings_param auto_answer=\"0\" ring_vol=\"1\" ring_melody=\"-2147483648\"/>", "RINGS");
        row("access point longer than any answer",
            qPrintable(QStringLiteral("<gprs_settings_1 apn=\"%1\" user=\"u\" pass=\"p\"/>").arg(QString(1369, QLatin1Char('a')))),
            "SETGPRS1");
        row("phone numbers with words",
            "<phones number_0=\"0\" number_1=\"hello world\" number_2=\"+7;DROP\"/>", "PHONES");
        row("separator in an access point", "<gprs_settings_0 apn=\"a,b\" user=\"u\" pass=\"p\"/>", "SETGPRS0");
        row("colon in a host", "<server_params ip=\"1.2.3.4:99\" port=\"1\"/>", "SETSERV");
        row("third server without the second", "<protocol main=\"0\" alt=\"\" third=\"2\"/>", "SETPROTOCOL");
    }
    void hostileFilesRefusedAtOpen()
    {
        QFETCH(QString, groups);
        QFETCH(QString, forbidden);
        QFETCH(QString, sent);
        QVERIFY(openOn({}));
        WAIT_READY();
        QVERIFY(openFile(QStringLiteral("<device_name name=\"Good_1\"/>") + groups));
        QCOMPARE(boxes.size(), 1);
        QVERIFY2(boxes.at(0).contains(QStringLiteral("не будут записаны")), qPrintable(boxes.at(0)));
        boxes.clear();
        const QStringList commands = write();
        QVERIFY2(commands.contains(QStringLiteral("NAME Good_1")), qPrintable(commands.join(" | ")));
        QVERIFY2(!sentWith(commands, forbidden), qPrintable(commands.join(" | ")));
        if (!sent.isEmpty())
            QVERIFY2(commands.contains(sent), qPrintable(commands.join(" | ")));
    }

    // A file's values outside what may be typed are a tracker's values:
    // taken at open, shown whole and flagged, and written exactly.
    void fileValuesOutsideTheFormWrittenAsTheyAre_data()
    {
        QTest::addColumn<QString>("groups");
        QTest::addColumn<QString>("line");   // a line that shows one of them, flagged; empty: none
        QTest::addColumn<QString>("sent");
        auto row = [](const char *name, const char *groups, const char *line, const char *sent) {
            QTest::newRow(name) << QString::fromUtf8(groups) << QString::fromLatin1(line) << QString::fromUtf8(sent);
        };
        row("moving above parked", "<period min=\"600\" max=\"300\"/>", "periodMinLine", "PERIOD 600,300");
        row("limits out of order", "<input_limits_0 log0=\"30000\" log1=\"20000\"/>", "in0Log0Line",
            "SETLIM0 30000,20000");
        row("limit above the ceiling", "<input_limits_1 log0=\"0\" log1=\"40001\"/>", "in1Log1Line",
            "SETLIM1 0,40001");
        row("battery above the form's range", "<charge_settings enabled=\"0\" capasity=\"1200\"/>",
            "capasityLineEdit", "CHARGE 0,1200");
        row("name with a blank", "<device_name name=\"Orvo500 demo\"/>", "nameLine", "NAME Orvo500 demo");
        row("empty port", "<server_params ip=\"192.0.2.10\" port=\"\"/>", "", "SETSERV 192.0.2.10:");
        row("numbers with blanks and brackets",
            "<white_list enabled=\"1\" number_1=\"+7 (900) 111-22-33\" number_2=\"8 900 222 33 44\"/>", "",
            "WHITELIST 1,+7 (900) 111-22-33,8 900 222 33 44,,,");
        row("sim mode outside its list", "<sim_mode param=\"9\"/>", "", "SIMMODE 9");
        row("storage outside its list", "<storge_settings param=\"9\"/>", "", "SDLOG 9");
        row("protocol the profile does not list", "<protocol main=\"7\" alt=\"1\"/>", "", "SETPROTOCOL 7,1");
        row("auto answer below its list", "<rings_param auto_answer=\"-1\" ring_vol=\"70\" ring_melody=\"1\"/>", "",
            "RINGS -1,70,1");
        row("upload mode as a word", "<upload_mode param=\"zzz\"/>", "", "SERIAL zzz");
        row("capacity after a blank", "<charge_settings enabled=\"1\" capasity=\" 500\"/>", "capasityLineEdit",
            "CHARGE 1, 500");
    }
    void fileValuesOutsideTheFormWrittenAsTheyAre()
    {
        QFETCH(QString, groups);
        QFETCH(QString, line);
        QFETCH(QString, sent);
        QVERIFY(openOn({}));
        WAIT_READY();
        QVERIFY(openFile(groups));
        QVERIFY2(boxes.isEmpty(), qPrintable(boxes.join('\n')));
        if (!line.isEmpty()) {
            // Pending and outside the rules: the red mark is the one seen.
            auto *field = widget<QLineEdit>(line);
            QVERIFY(field->property("ruleBreach").isValid());
            QVERIFY(field->property("pendingValue").isValid());
            QCOMPARE(fieldColour(field), kBreachColour);
        }
        const QStringList commands = write();
        QVERIFY2(commands.contains(sent), qPrintable(commands.join(" | ")));
        QVERIFY2(boxes.isEmpty(), qPrintable(boxes.join('\n')));
    }

    // A value a file's group leaves out is not changed: shown and written as
    // the tracker holds it, never as blank text.
    void valuesAFileLeavesOutGoAsTheTrackerHoldsThem_data()
    {
        QTest::addColumn<QString>("groups");
        QTest::addColumn<QString>("line");    // a line of a value left out
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("sent");
        auto row = [](const char *name, const char *groups, const char *line, const char *shown, const char *sent) {
            QTest::newRow(name) << QString::fromUtf8(groups) << QString::fromLatin1(line)
                                << QString::fromLatin1(shown) << QString::fromUtf8(sent);
        };
        row("track values", "<quality_track speed_min=\"7\"/>", "distance_line", "300", "TRACK 7,15,300,20");
        row("login and password", "<gprs_settings_0 apn=\"x\"/>", "gprs0_login_line", "gdata",
            "SETGPRS0 x,gdata,gdata");
        row("port", "<server_params ip=\"1.2.3.4\"/>", "port0_line", "20500", "SETSERV 1.2.3.4:20500");
        row("periods", "<period/>", "periodMaxLine", "120", "PERIOD 30,120");
    }
    void valuesAFileLeavesOutGoAsTheTrackerHoldsThem()
    {
        QFETCH(QString, groups);
        QFETCH(QString, line);
        QFETCH(QString, shown);
        QFETCH(QString, sent);
        QVERIFY(openOn({}));
        WAIT_READY();
        QVERIFY(openFile(groups));
        QVERIFY2(boxes.isEmpty(), qPrintable(boxes.join('\n')));
        auto *field = widget<QLineEdit>(line);
        QCOMPARE(field->text(), shown);
        QVERIFY2(!field->property("pendingValue").isValid(), qPrintable(field->toolTip()));
        const QStringList commands = write();
        QVERIFY2(commands.contains(sent), qPrintable(commands.join(" | ")));
    }

    // A file of the second series opened for a tracker of the first: its
    // groups the firmware does not take are named at open, not passed over
    // at write time.
    void otherFirmwareGroupsNamedAtOpen()
    {
        QVERIFY(openOn({}, QStringLiteral("fw500_1")));
        WAIT_READY();
        QVERIFY(openFile(QStringLiteral("<device_name name=\"Good_1\"/><traffic record_count=\"10\" keepalive=\"120\" "
                                        "max_pack_size=\"1024\"/><voice_param loudness=\"80\" mic_gain=\"6\"/>")));
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes.at(0).count(QStringLiteral("не поддерживает")), 2);
        boxes.clear();
        QCOMPARE(write(), QStringList{QStringLiteral("NAME Good_1")});
    }

    // A name the tracker refuses: read again after the write, the field shows
    // the name still pending, the one Write sends, marked against the one the
    // tracker holds.
    void refusedNameShownAsTheNextWriteSendsIt()
    {
        QVERIFY(openOn({}));
        tracker->sim.addAnswer(QStringLiteral("^NAME .+"), QStringLiteral("ERR"));
        WAIT_READY();
        typeOver(widget<QLineEdit>(QStringLiteral("nameLine")), QStringLiteral("Truck7"));
        // A group the tracker takes: the write restarts it, and it is read again.
        typeOver(widget<QLineEdit>(QStringLiteral("periodMinLine")), QStringLiteral("45"));
        QVERIFY(write().contains(QStringLiteral("NAME Truck7")));
        QTRY_VERIFY_WITH_TIMEOUT(tracker->sim.receivedCommands().mid(
                                     tracker->sim.receivedCommands().indexOf(QStringLiteral("RELOAD")))
                                     .contains(QStringLiteral("WHO")),
                                 10000);
        WAIT_READY();
        QTRY_COMPARE_WITH_TIMEOUT(widget<QLabel>(QStringLiteral("deviceName_lbl"))->text(), QStringLiteral("Truck7"),
                                  5000);
        auto *name = widget<QLineEdit>(QStringLiteral("nameLine"));
        QCOMPARE(name->text(), QStringLiteral("Truck7"));
        QVERIFY2(name->toolTip().contains(QStringLiteral("«Bus12»")), qPrintable(name->toolTip()));
        QCOMPARE(fieldColour(name), kPendingColour);
        QVERIFY(!pending(QStringLiteral("device_name")).isEmpty());
        // Typed again: the field shows what goes, still marked, against what the tracker holds.
        typeOver(name, QStringLiteral("Truck8"));
        QVERIFY2(!name->toolTip().contains(QStringLiteral("«Truck7»"))
                     && name->toolTip().contains(QStringLiteral("«Bus12»")),
                 qPrintable(name->toolTip()));
        QCOMPARE(fieldColour(name), kPendingColour);
        // Typed back to what the tracker holds: nothing would change, no mark.
        typeOver(name, QStringLiteral("Bus12"));
        QVERIFY2(!name->toolTip().contains(QStringLiteral("«")), qPrintable(name->toolTip()));
        QCOMPARE(fieldColour(name), fieldColour(widget<QLineEdit>(QStringLiteral("periodMinLine"))));
        QVERIFY(fieldColour(name) != kPendingColour);
    }

    // A write broken off by a pulled cable: read again when the tracker is
    // back, each field whose edit is still pending shows that edit, amber,
    // with what the tracker holds in its tool tip, and the next write sends
    // exactly what the fields show.
    void brokenOffWriteShowsWhatTheNextWriteSends()
    {
        QVERIFY(openOn({{QStringLiteral("device_name"), QStringLiteral("Orvo500 demo")}}));
        WAIT_READY();
        const QStringList edits{QStringLiteral("gprs0_apn_line=apn.remote"), QStringLiteral("in0Log0Line=3300"),
                                QStringLiteral("nameLine=Remote1")};
        for (const QString &e : edits)
            edit(e);
        QVERIFY2(boxes.isEmpty(), qPrintable(boxes.join('\n')));
        SimulatedTracker &sim = tracker->sim;
        // The line goes at the first command of the write, before any answer.
        const QMetaObject::Connection pull = connect(&sim, &SimulatedTracker::commandReceived, &sim,
                                                     [&sim](const QString &command) {
                                                         if (command.startsWith(QLatin1String("SETGPRS0 ")))
                                                             sim.dropLine();
                                                     });
        widget<QAbstractButton>(QStringLiteral("writeConfigButton"))->click();
        QTRY_COMPARE_WITH_TIMEOUT(state()->globalState(), int(STATE_DISCONNECTED), 10000);
        disconnect(pull);
        QCOMPARE(sim.parameter(QStringLiteral("device_name")), QStringLiteral("Orvo500 demo"));
        QVERIFY(sim.start());
        Platform::setSerialPortOverride({trackerPortEntry(sim)});
        QTRY_VERIFY_WITH_TIMEOUT(sim.receivedCommands().contains(QStringLiteral("WHO")), 20000);
        WAIT_READY();
        struct Shown
        {
            const char *line;
            const char *text;
            const char *held;
        };
        for (const Shown &s : {Shown{"gprs0_apn_line", "apn.remote", "«internet»"},
                               Shown{"in0Log0Line", "3300", "«3000»"},
                               Shown{"nameLine", "Remote1", "«Orvo500 demo»"}}) {
            auto *line = widget<QLineEdit>(QLatin1String(s.line));
            QCOMPARE(line->text(), QLatin1String(s.text));
            QVERIFY2(line->property("pendingValue").isValid(), s.line);
            QVERIFY2(line->toolTip().contains(QString::fromUtf8(s.held)), qPrintable(line->toolTip()));
            QVERIFY2(!line->property("ruleBreach").isValid(), qPrintable(line->property("ruleBreach").toString()));
            QCOMPARE(fieldColour(line), kPendingColour);
        }
        boxes.clear();
        const QStringList commands = write();
        for (const char *sent : {"SETGPRS0 apn.remote,gdata,gdata", "SETLIM0 3300,9000", "NAME Remote1"})
            QVERIFY2(commands.contains(QLatin1String(sent)), qPrintable(commands.join(" | ")));
    }

    // A value is marked as soon as it is pending, typed, taken from a preset
    // or opened from a file, where the tracker holds another; the mark goes
    // when the tracker took the write.
    void pendingMarkedUntilWritten_data()
    {
        QTest::addColumn<QString>("edit");   // "widget=value", "preset:combo=index" or "file:groups"
        QTest::addColumn<QStringList>("marked");
        QTest::addColumn<QStringList>("unmarked");   // of the same group, as the tracker holds them
        QTest::newRow("typed") << "capasityLineEdit=900" << QStringList{"capasityLineEdit"}
                               << QStringList{"fastChargeCheckBox"};
        QTest::newRow("preset") << "preset:mainGpsServiceComboBox=0" << QStringList{"host0_ip_line"}
                                << QStringList{"port0_line"};
        QTest::newRow("file") << "file:<period min=\"40\" max=\"120\"/><device_name name=\"Truck9\"/>"
                              << QStringList{"periodMinLine", "nameLine"} << QStringList{"periodMaxLine"};
    }
    void pendingMarkedUntilWritten()
    {
        QFETCH(QString, edit);
        QFETCH(QStringList, marked);
        QFETCH(QStringList, unmarked);
        QVERIFY(openOn({{"charge_settings", "1,1000"}, {"period", "30,120"}}));
        WAIT_READY();
        if (edit.startsWith(QLatin1String("preset:"))) {
            auto *box = widget<QComboBox>(edit.mid(7).section('=', 0, 0));
            const int index = edit.section('=', 1).toInt();
            box->setCurrentIndex(index);
            emit box->activated(index);
        } else if (edit.startsWith(QLatin1String("file:"))) {
            QVERIFY(openFile(edit.mid(5)));
        } else {
            this->edit(edit);
        }
        QVERIFY2(boxes.isEmpty(), qPrintable(boxes.join('\n')));
        QVERIFY(documents()->hasPendingChanges());
        for (const QString &name : marked) {
            QWidget *w = widget<QWidget>(name);
            QVERIFY2(w->property("pendingValue").isValid(), qPrintable(name));
            QVERIFY2(w->toolTip().contains(QStringLiteral("не записано")), qPrintable(w->toolTip()));
            QCOMPARE(fieldColour(w), kPendingColour);
        }
        for (const QString &name : unmarked)
            QVERIFY2(!widget<QWidget>(name)->property("pendingValue").isValid(), qPrintable(name));

        QVERIFY(!write().contains(QStringLiteral("no restart")));
        QTRY_VERIFY_WITH_TIMEOUT(!documents()->hasPendingChanges(), 10000);
        for (const QString &name : marked) {
            QWidget *w = widget<QWidget>(name);
            QVERIFY2(!w->property("pendingValue").isValid(), qPrintable(w->toolTip()));
            QVERIFY(fieldColour(w) != kPendingColour);
        }
    }

    // A read that could not get two groups names them by page and caption;
    // their fields are marked as holding nothing of the tracker's, Save
    // stores nothing of them and Write sends nothing for them; the next read
    // that gets them shows their values unmarked.
    void groupsNotReadNamedAndMarked_data()
    {
        QTest::addColumn<QString>("lang");
        QTest::addColumn<QString>("box");   // quotes left out: each language has its own
        QTest::addColumn<QString>("tip");
        QTest::newRow("ru") << "ru"
                            << QString::fromUtf8("Эти параметры не удалось прочитать из терминала:\n"
                                                 "Голосовая связь: Параметры тангенты, "
                                                 "Сервера: Дополнительные параметры — Уровень сигнала RSSI")
                            << QString::fromUtf8("Не прочитано из терминала: значение терминала неизвестно");
        QTest::newRow("en") << "en"
                            << "These settings could not be read from the tracker:\n"
                               "Voice communication: Push-to-talk settings, "
                               "Servers: Additional parameters — RSSI signal level"
                            << "Not read from the tracker: its value is unknown";
    }
    void groupsNotReadNamedAndMarked()
    {
        QFETCH(QString, lang);
        QFETCH(QString, box);
        QFETCH(QString, tip);
        QVERIFY(setLanguage(lang));
        // The two getters are refused ("ERR", twice: the
        // group is given up) until the replies are put right.
        QVERIFY(openOn({{"voice_reply", "ERR"}, {"rssi_reply", "ERR"}}));
        tracker->sim.addAnswer(QStringLiteral("VOICE"), QStringLiteral("{voice_reply}"));
        tracker->sim.addAnswer(QStringLiteral("SETRSSI"), QStringLiteral("{rssi_reply}"));
        WAIT_READY();
        QTRY_COMPARE(boxes.size(), 1);
        QVERIFY2(unquoted(boxes.first()) == box, qPrintable(boxes.first()));
        const char *const notRead[] = {"speakerVolumeSlider", "micGainSlider", "rssiSigCheckBox"};
        for (const char *name : notRead) {
            QWidget *w = widget<QWidget>(QLatin1String(name));
            QVERIFY2(w->property("notRead").isValid(), name);
            QCOMPARE(w->toolTip(), tip);
            QCOMPARE(fieldColour(w), kNotReadColour);
        }
        QVERIFY(!widget<QWidget>(QStringLiteral("ringVolumeSlider"))->property("notRead").isValid());

        dialogAnswer = dir->filePath(QStringLiteral("saved.xml"));
        widget<QAbstractButton>(QStringLiteral("saveFileButton"))->click();
        QFile saved(dialogAnswer);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        const QByteArray file = saved.readAll();
        QVERIFY(file.contains("<period "));
        QVERIFY2(!file.contains("voice_param") && !file.contains("rssi_upload"), file.constData());

        boxes.clear();
        edit(QStringLiteral("periodMinLine=40"));
        const QStringList commands = write();
        QVERIFY2(commands.contains(QStringLiteral("PERIOD 40,120")), qPrintable(commands.join(" | ")));
        QVERIFY2(!sentWith(commands, QStringLiteral("VOICE")) && !sentWith(commands, QStringLiteral("SETRSSI")),
                 qPrintable(commands.join(" | ")));

        // The tracker read again after its restart answers both.
        tracker->sim.setParameter(QStringLiteral("voice_reply"), QStringLiteral("VOICE=80,6"));
        tracker->sim.setParameter(QStringLiteral("rssi_reply"), QStringLiteral("SETRSSI=1"));
        QTRY_COMPARE_WITH_TIMEOUT(widget<QSlider>(QStringLiteral("speakerVolumeSlider"))->value(), 80, 20000);
        WAIT_READY();
        QCOMPARE(widget<QSlider>(QStringLiteral("micGainSlider"))->value(), 6);
        for (const char *name : notRead) {
            QWidget *w = widget<QWidget>(QLatin1String(name));
            QVERIFY2(!w->property("notRead").isValid(), name);
            QVERIFY2(!w->toolTip().contains(tip), qPrintable(w->toolTip()));
            QVERIFY(fieldColour(w) != kNotReadColour);
        }
        QVERIFY2(boxes.filter(box.section('\n', 0, 0)).isEmpty(), qPrintable(boxes.join('\n')));
    }

    // A number added to or edited in a list is marked in its row, and the
    // list as a field is, until the tracker took the write.
    void listEditsMarkedUntilWritten_data()
    {
        QTest::addColumn<QString>("lang");
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("button");   // add, or edit the first row
        QTest::addColumn<QString>("number");   // as the list shows it
        QTest::addColumn<QString>("sent");
        QTest::addColumn<QString>("tip");      // of the list
        QTest::newRow("white, ru") << "ru" << "whiteTelList" << "addWhiteTelButton" << "+79005556677"
                                   << "WHITELIST 1,+79001112233,+79002223344,+79005556677,,"
                                   << QString::fromUtf8("Ещё не записано, терминал хранит «+79001112233, +79002223344»");
        QTest::newRow("dial, en") << "en" << "dialTelList" << "addDialTelButton" << "+79005556677"
                                  << "DIALLIST 0,+79003334455,+79005556677,,,"
                                  << "Not yet written; the tracker holds “+79003334455”";
        QTest::newRow("phones edited, ru") << "ru" << "managementTelList" << "editNumberButton" << "+79009998877"
                                           << "PHONES 1234 (0)=+79009998877 (1)=+79002223344 (2)= (3)= (4)="
                                           << QString::fromUtf8("Ещё не записано, терминал хранит «+79001112233, +79002223344»");
    }
    void listEditsMarkedUntilWritten()
    {
        QFETCH(QString, lang);
        QFETCH(QString, list);
        QFETCH(QString, button);
        QFETCH(QString, number);
        QFETCH(QString, sent);
        QFETCH(QString, tip);
        QVERIFY(setLanguage(lang));
        QVERIFY(openOn({}));
        WAIT_READY();
        auto *view = widget<QListWidget>(list);
        window->findChild<QStackedWidget *>(QStringLiteral("stackedWidget"))
            ->setCurrentWidget(pageOf(view));
        QVERIFY(!view->property("pendingValue").isValid());
        const bool editing = button.startsWith(QLatin1String("edit"));
        if (editing)
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualItemRect(view->item(0)).center());
        widget<QAbstractButton>(button)->click();
        TelEditForm *editor = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((editor = topLevel<TelEditForm>()) != nullptr, 2000);
        auto *line = editor->findChild<QLineEdit *>(QStringLiteral("lineEdit"));
        if (editing)
            line->clear();
        // A new number is typed after the +7 the mask gives, one edited over the whole mask.
        QTest::keyClicks(line, editing ? number : number.mid(2));
        editor->findChild<QAbstractButton *>(QStringLiteral("ok_pushButton"))->click();
        QVERIFY2(boxes.isEmpty(), qPrintable(boxes.join('\n')));

        auto rowOf = [view](const QString &n) {
            const QList<QListWidgetItem *> found = view->findItems(n, Qt::MatchExactly);
            return found.isEmpty() ? nullptr : found.first();
        };
        QListWidgetItem *row = rowOf(number);
        QVERIFY(row);
        QCOMPARE(row->background().color(), kPendingColour);
        QCOMPARE(row->toolTip(), lang == "ru" ? QString::fromUtf8("Ещё не записано в терминал")
                                              : QStringLiteral("Not yet written to the tracker"));
        QVERIFY(view->item(editing ? 1 : 0)->background() == QBrush());
        QVERIFY(view->property("pendingValue").isValid());
        QCOMPARE(view->toolTip(), tip);

        QVERIFY(write().contains(sent));
        QTRY_VERIFY_WITH_TIMEOUT(!documents()->hasPendingChanges(), 10000);
        QVERIFY(!view->property("pendingValue").isValid());
        QVERIFY(view->toolTip().isEmpty());
        // Read again after its restart, the tracker's list holds the number, unmarked.
        QTRY_VERIFY_WITH_TIMEOUT((row = rowOf(number)) != nullptr, 20000);
        WAIT_READY();
        row = rowOf(number);
        QVERIFY(row && !view->property("pendingValue").isValid());
        QVERIFY2(row->background() == QBrush(), qPrintable(row->background().color().name()));
        QVERIFY2(row->toolTip().isEmpty(), qPrintable(row->toolTip()));
    }

    // A group the tracker refuses with "Wrong parameters!" is named in the
    // write's report with that answer, apart from one merely not written.
    void refusedGroupToldWithItsAnswer_data()
    {
        QTest::addColumn<QString>("lang");
        QTest::addColumn<QString>("report");   // quotes left out
        QTest::newRow("ru") << "ru"
                            << QString::fromUtf8("Эти изменения не записаны в терминал и остаются не записанными:\n"
                                                 "Система: Имя терминала\n\n"
                                                 "Терминал отклонил эти изменения с ответом Wrong parameters!, они "
                                                 "остаются не записанными:\nНавигация: Установка периода записи в память");
        QTest::newRow("en") << "en"
                            << "These changes were not written to the tracker and are still pending:\n"
                               "System: Tracker name\n\nThe tracker refused these changes, answering Wrong "
                               "parameters!; they are still pending:\nNavigation: Memory logging period";
    }
    void refusedGroupToldWithItsAnswer()
    {
        QFETCH(QString, lang);
        QFETCH(QString, report);
        QVERIFY(setLanguage(lang));
        QVERIFY(openOn({}));
        WAIT_READY();
        tracker->sim.addAnswer(QStringLiteral("PERIOD .+"), QStringLiteral("Wrong parameters!"));
        // The name is refused with no reason the report could tell.
        tracker->sim.addAnswer(QStringLiteral("NAME .+"), QStringLiteral("ERR"));
        edit(QStringLiteral("periodMinLine=40"));
        edit(QStringLiteral("nameLine=Bus13"));
        // One group taken, so the write is one that wrote something.
        edit(QStringLiteral("keepAliveLine=130"));
        boxes.clear();
        QVERIFY(!write().contains(QStringLiteral("no restart")));
        auto told = [this] { return boxes.filter(QStringLiteral("Wrong parameters!")); };
        QTRY_VERIFY_WITH_TIMEOUT(!told().isEmpty(), 10000);
        QVERIFY2(told().size() == 1 && unquoted(told().first()) == report, qPrintable(boxes.join("\n---\n")));
        QVERIFY(documents()->hasPendingChanges());
        QVERIFY(widget<QWidget>(QStringLiteral("periodMinLine"))->property("pendingValue").isValid());
    }

    // A value the tracker or a file holds outside what the form offers (a
    // choice not in its list, a slider's number beyond its end, a flag that
    // is neither 0 nor 1) goes back exactly as held when a value beside it is
    // edited: nothing refused, nothing rewritten.
    void heldValueOutsideTheFormKeptBesideAnEdit_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("held");
        QTest::addColumn<QString>("file");   // groups of a file opened after the read; empty: none
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QString>("sent");
        auto row = [](const char *name, const char *key, const char *held, const char *file, const char *edit,
                      const char *sent) {
            QTest::newRow(name) << QString::fromLatin1(key) << QString::fromLatin1(held) << QString::fromLatin1(file)
                                << QString::fromLatin1(edit) << QString::fromLatin1(sent);
        };
        row("protocols outside the list, main chosen", "protocol", "1,1", "", "mainServProtoComboBox=code:EGTS",
            "SETPROTOCOL EGTS,1");
        row("main protocol outside the list, alternative chosen", "protocol", "1,EGTS", "",
            "altServProtoComboBox=code:OTXT", "SETPROTOCOL 1,OTXT");
        row("input mode outside the list", "inputs_mode", "77,0,0,1", "", "dIn0comboBox=2", "SETINPUTS 77,0,3,1");
        row("loudness beyond the slider", "voice_param", "150,6", "", "micGainSlider=11", "VOICE 150,11");
        row("loudness beyond the slider, from a file", "", "", "<voice_param loudness=\"150\" mic_gain=\"6\"/>",
            "micGainSlider=11", "VOICE 150,11");
        row("ring volume beyond the slider", "rings_param", "3,150,2", "", "autoAnswerComboBox=1", "RINGS 1,150,2");
        row("melody outside the list", "rings_param", "0,70,9", "", "autoAnswerComboBox=1", "RINGS 1,70,9");
        row("bus mode outside the list", "rs485", "9,9600", "", "rs485SpeedComboBox=1", "RS485 9,19200");
        row("bus speed outside the list", "rs485", "1,12345", "", "rs485ComboBox=0", "RS485 0,12345");
        row("idle input outside the list", "in_static", "9,0", "", "inStaticModeComboBox=1", "INSTATIC 9,1");
        row("flag neither 0 nor 1", "charge_settings", "2,1000", "", "capasityLineEdit=900", "CHARGE 2,900");
        row("unused place in a list", "white_list", "1,,+79001112233", "", "enableWhiteList",
            "WHITELIST 0,,+79001112233,,,");
        row("mask bits without a box", "can_log_settings", "1,FFFFFFFF", "", "can0_checkBox",
            "SETCANLOG 1,0xfffffffe");
    }
    void heldValueOutsideTheFormKeptBesideAnEdit()
    {
        QFETCH(QString, key);
        QFETCH(QString, held);
        QFETCH(QString, file);
        QFETCH(QString, edit);
        QFETCH(QString, sent);
        QMap<QString, QString> values;
        if (!key.isEmpty())
            values.insert(key, held);
        QVERIFY(openOn(values));
        WAIT_READY();
        if (!file.isEmpty())
            QVERIFY(openFile(file));
        QVERIFY2(boxes.isEmpty(), qPrintable(boxes.join('\n')));
        this->edit(edit);
        QVERIFY2(boxes.isEmpty(), qPrintable(boxes.join('\n')));
        const QStringList commands = write();
        QVERIFY2(commands.contains(sent), qPrintable(commands.join(" | ")));
    }

    // Typing an address records at each key; one typed out of its range goes
    // back, with the box, to what was held before the field was entered (an
    // address typed before in another field stays pending), never to the part
    // of it typed so far.
    void refusedTypedAddressLeavesTheHeldOne_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("before");   // a valid edit of the group before; empty: none
        QTest::addColumn<QString>("after");    // and after
        QTest::addColumn<QString>("shown");    // the line after the refusal
        QTest::addColumn<QString>("sent");
        QTest::newRow("fuel sensor") << "lls_adreses" << "lls_adr1" << "300" << "" << "lls_adr2=5" << "2"
                                     << "LLS485 1,2,5";
        QTest::newRow("fuel sensor after another typed")
            << "lls_adreses" << "lls_adr2" << "300" << "lls_adr1=7" << "" << "" << "LLS485 1,7";
        QTest::newRow("card reader") << "rfid" << "rfid_adr1" << "999" << "" << "rfid_adr2=5" << "2"
                                     << "SETRFID 1,2,5";
    }
    void refusedTypedAddressLeavesTheHeldOne()
    {
        QFETCH(QString, key);
        QFETCH(QString, line);
        QFETCH(QString, typed);
        QFETCH(QString, before);
        QFETCH(QString, after);
        QFETCH(QString, shown);
        QFETCH(QString, sent);
        QVERIFY(openOn({{key, QStringLiteral("1,2")}}));
        WAIT_READY();
        if (!before.isEmpty())
            edit(before);
        QVERIFY2(boxes.isEmpty(), qPrintable(boxes.join('\n')));
        auto *field = widget<QLineEdit>(line);
        typeOver(field, typed);
        QVERIFY2(boxes.size() == 1 && boxes.at(0).contains(QStringLiteral("0...254")), qPrintable(boxes.join('\n')));
        QCOMPARE(field->text(), shown);
        if (!before.isEmpty())
            QCOMPARE(widget<QLineEdit>(before.section('=', 0, 0))->text(), before.section('=', 1));
        boxes.clear();
        if (!after.isEmpty())
            edit(after);
        QVERIFY2(boxes.isEmpty(), qPrintable(boxes.join('\n')));
        QCOMPARE(field->text(), shown);
        const QStringList commands = write();
        QVERIFY2(commands.contains(sent) || commands.contains(sent + ','), qPrintable(commands.join(" | ")));
    }

    // A field marked for a value outside the form's rules loses the mark, and
    // the tool tip its reason, as soon as a valid value is typed or chosen.
    void markGoesWithAValidEdit_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("held");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("edit");
        QTest::newRow("name") << "device_name" << "Refrigerated_17" << "nameLine" << "nameLine=Truck_17";
        QTest::newRow("battery") << "charge_settings" << "1,1200" << "capasityLineEdit" << "capasityLineEdit=1000";
        QTest::newRow("melody") << "rings_param" << "3,70,9" << "melodyComboBox" << "melodyComboBox=1";
    }
    void markGoesWithAValidEdit()
    {
        QFETCH(QString, key);
        QFETCH(QString, held);
        QFETCH(QString, field);
        QFETCH(QString, edit);
        QVERIFY(openOn({{key, held}}));
        WAIT_READY();
        QWidget *w = widget<QWidget>(field);
        QVERIFY(w->property("ruleBreach").isValid());
        const QString reason = w->property("ruleBreach").toString();
        QVERIFY2(w->toolTip().contains(reason), qPrintable(w->toolTip()));
        this->edit(edit);
        QVERIFY2(boxes.isEmpty(), qPrintable(boxes.join('\n')));
        QVERIFY2(!w->property("ruleBreach").isValid(), qPrintable(w->property("ruleBreach").toString()));
        QVERIFY2(!w->toolTip().contains(reason), qPrintable(w->toolTip()));
        if (qobject_cast<QLineEdit *>(w))
            QVERIFY(fieldColour(w) != kBreachColour);
    }

    // A name longer than the header's column: cut at the label's own width,
    // ending in "…", never mid-letter; the field keeps it whole.
    void longNameCutToTheHeadersWidth()
    {
        const QString name = QStringLiteral("Refrigerated_truck_17_of_the_northern_depot");
        QVERIFY(openOn({{QStringLiteral("device_name"), name}}));
        WAIT_READY();
        auto *header = widget<QLabel>(QStringLiteral("deviceName_lbl"));
        QTRY_VERIFY_WITH_TIMEOUT(header->text().endsWith(QChar(0x2026)), 5000);
        const QString shown = header->text();
        QVERIFY2(name.startsWith(shown.chopped(1)) && shown.size() > 10, qPrintable(shown));
        QVERIFY2(QFontMetrics(header->font()).horizontalAdvance(shown) <= header->contentsRect().width(),
                 qPrintable(QStringLiteral("%1 in %2 px").arg(shown).arg(header->contentsRect().width())));
        QCOMPARE(widget<QLineEdit>(QStringLiteral("nameLine"))->text(), name);
        // It fits as the window is on screen too.
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        QVERIFY(QFontMetrics(header->font()).horizontalAdvance(header->text()) <= header->contentsRect().width());
        // Given more room (the captions beside it got shorter), it shows more.
        header->resize(header->width() + 80, header->height());
        QTRY_VERIFY(header->text().size() > shown.size());
        QVERIFY(name.startsWith(header->text().chopped(1)));
        QVERIFY(QFontMetrics(header->font()).horizontalAdvance(header->text()) <= header->contentsRect().width());
    }

    // A file refused in part: what was typed before stays pending and shown,
    // the refused values are not shown, and passing through a group the file
    // lacks queues nothing.
    void partlyRefusedFileKeepsEarlierEdits()
    {
        QVERIFY(openOn({}));
        WAIT_READY();
        typeOver(widget<QLineEdit>(QStringLiteral("nameLine")), QStringLiteral("Truck7"));
        QVERIFY(openFile(QStringLiteral("<period min=\"abc\" max=\"-5\"/><quality_track speed_min=\"7\" angle=\"15\" "
                                        "distance=\"300\" speed_change=\"20\"/>")));
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(widget<QLineEdit>(QStringLiteral("nameLine"))->text(), QStringLiteral("Truck7"));
        QCOMPARE(widget<QLineEdit>(QStringLiteral("periodMinLine"))->text(), tracker->sim.parameter("period.min"));
        QCOMPARE(widget<QLineEdit>(QStringLiteral("speedMin_line"))->text(), QStringLiteral("7"));
        QVERIFY(!pending(QStringLiteral("device_name")).isEmpty());
        finish(widget<QLineEdit>(QStringLiteral("keepAliveLine")), widget<QLineEdit>("keepAliveLine")->text());
        QVERIFY(pending(QStringLiteral("traffic")).isEmpty());
        boxes.clear();
        const QStringList commands = write();
        QVERIFY2(commands.contains(QStringLiteral("NAME Truck7")) && commands.contains(QStringLiteral("TRACK 7,15,300,20"))
                     && !sentWith(commands, QStringLiteral("PERIOD")) && !sentWith(commands, QStringLiteral("TRAFFIC")),
                 qPrintable(commands.join(" | ")));
    }

    // Every ranged number just outside its bounds on the tracker: read, passed
    // through and written beside an edit, nothing of it is refused or sent.
    void trackerRoundTripJustOutsideEveryBound_data()
    {
        QTest::addColumn<bool>("top");
        QTest::newRow("above") << true;
        QTest::newRow("below") << false;
    }
    void trackerRoundTripJustOutsideEveryBound()
    {
        QFETCH(bool, top);
        QMap<QString, QString> held;
        for (const ParameterTable::Group *g : rangedGroups())
            held.insert(g->element, boundValues(*g, top, 1).join(','));
        QVERIFY(held.size() >= 5);
        QVERIFY(openOn(held));
        WAIT_READY();
        QVERIFY2(boxes.isEmpty(), qPrintable(boxes.join('\n')));
        for (const ParameterTable::Group *g : rangedGroups()) {
            for (const ParameterTable::Attribute &a : g->fields) {
                auto *line = widget<QLineEdit>(a.widget);
                QVERIFY(line);
                finish(line, line->text());
            }
        }
        QVERIFY2(!documents()->hasPendingChanges(), qPrintable(documents()->changesText()));
        QVERIFY2(boxes.isEmpty(), qPrintable(boxes.join('\n')));
        const QMap<QString, QString> before = tracker->sim.model().state();
        typeOver(widget<QLineEdit>(QStringLiteral("nameLine")), QStringLiteral("Truck7"));
        QCOMPARE(write(), QStringList{QStringLiteral("NAME Truck7")});
        for (auto it = held.begin(); it != held.end(); ++it)
            QCOMPARE(tracker->sim.parameter(it.key()), before.value(it.key()));
    }

    // From a file: every ranged number at and just outside its bounds is
    // written as it stands.
    void fileRoundTripAtAndJustOutsideEveryBound()
    {
        QVERIFY(openOn({}));
        WAIT_READY();
        for (bool top : {false, true}) {
            QString groups;
            for (const ParameterTable::Group *g : rangedGroups())
                groups += element(*g, boundValues(*g, top, 0));
            QVERIFY(openFile(groups));
            QVERIFY2(boxes.isEmpty(), qPrintable(boxes.join('\n')));
            tracker->sim.clearReceived();
            write();
            for (const ParameterTable::Group *g : rangedGroups())
                QCOMPARE(tracker->sim.parameter(g->element), boundValues(*g, top, 0).join(','));
            // Found and read again after its restart.
            QTRY_VERIFY_WITH_TIMEOUT(tracker->sim.receivedCommands().mid(
                                         tracker->sim.receivedCommands().indexOf(QStringLiteral("RELOAD")))
                                         .contains(QStringLiteral("WHO")),
                                     10000);
            WAIT_READY();
            QVERIFY(!documents()->hasPendingChanges());
            boxes.clear();   // the restart's notices
        }
        // Just outside them, as a tracker may hold them: taken and written exactly.
        QString groups;
        for (const ParameterTable::Group *g : rangedGroups())
            groups += element(*g, boundValues(*g, true, 1));
        QVERIFY(openFile(groups));
        QVERIFY2(boxes.isEmpty(), qPrintable(boxes.join('\n')));
        write();
        for (const ParameterTable::Group *g : rangedGroups())
            QCOMPARE(tracker->sim.parameter(g->element), boundValues(*g, true, 1).join(','));
    }
};

QTEST_MAIN(TstWindowValues)
#include "tst_windowvalues.moc"
