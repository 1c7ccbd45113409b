// What the window says after a fault, in Russian and in English, against a
// simulated tracker: the notes of a lost session whole on the status line,
// the question about an unanswered command naming the group it is about, and
// each language's own quote marks in the boxes, and every group of the
// catalogue named once, by what the form shows of it.
#include "app/devicestatecontroller.h"
#include "app/fieldnames.h"
#include "config/parametertable.h"
#include "app/mainwindow.h"
#include "device/devicetypes.h"
#include "platform/appdir.h"
#include "platform/desktop.h"
#include "platform/serialports.h"
#include "platform/timerscale.h"
#include "trackerfixture.h"
#include "typing.h"
#include "windowsettings.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QTableWidget>
#include <QLineEdit>
#include <QMessageBox>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#define WAIT_READY() QTRY_COMPARE_WITH_TIMEOUT(state()->globalState(), int(STATE_READY), 10000)

namespace {

// Every tag of the catalogue, each instance of a two-instance group.
QStringList catalogueTags()
{
    QStringList tags;
    for (const ParameterTable::Group &g : ParameterTable::groups()) {
        for (int i = 0; i < (g.twoInstances ? 2 : 1); ++i)
            tags << g.tag(i);
    }
    return tags;
}

QStringList wordsOf(const QString &text)
{
    return text.split(QRegularExpression(QStringLiteral("[^\\w]+")), Qt::SkipEmptyParts);
}

// Every word a person reads on the window: its captions, titles, button and
// list texts, column headers and tool tips.
QSet<QString> shownWords(const QWidget *window)
{
    QStringList texts;
    for (const QLabel *l : window->findChildren<QLabel *>())
        texts << l->text();
    for (const QGroupBox *b : window->findChildren<QGroupBox *>())
        texts << b->title();
    for (const QAbstractButton *b : window->findChildren<QAbstractButton *>())
        texts << b->text() << b->toolTip();
    for (const QListWidget *l : window->findChildren<QListWidget *>()) {
        for (int i = 0; i < l->count(); ++i)
            texts << l->item(i)->text();
    }
    for (const QTableWidget *t : window->findChildren<QTableWidget *>()) {
        for (int c = 0; c < t->columnCount(); ++c)
            texts << (t->horizontalHeaderItem(c) ? t->horizontalHeaderItem(c)->text() : QString());
    }
    QSet<QString> words;
    for (const QString &t : qAsConst(texts)) {
        for (const QString &w : wordsOf(t))
            words.insert(w);
    }
    return words;
}

// The catalogue's own names (tags, element and attribute names) a text holds
// as words no caption of the window uses.
QStringList internalNamesIn(const QString &text, const QSet<QString> &shown)
{
    QSet<QString> internal;
    for (const ParameterTable::Group &g : ParameterTable::groups()) {
        internal << g.element << g.tag(0) << g.tag(1) << g.readText.trimmed();
        for (const QString &a : g.attributes)
            internal << a;
    }
    QStringList found;
    for (const QString &w : wordsOf(text)) {
        if (internal.contains(w) && !shown.contains(w))
            found << w;
    }
    return found;
}

// The names a box quotes, in the marks of either language.
QStringList quotedNames(const QString &text)
{
    QStringList names;
    QRegularExpressionMatchIterator it =
        QRegularExpression(QString::fromUtf8("«([^»]*)»|“([^”]*)”")).globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        names << (m.captured(1).isEmpty() ? m.captured(2) : m.captured(1));
    }
    return names;
}

} // namespace

class TstWindowTexts : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<TrackerFixture> tracker;
    std::unique_ptr<MainWindow> window;
    QStringList boxes;   // "title|text" of each box and question, in order

    DeviceStateController *state() const { return window->findChild<DeviceStateController *>(); }
    static bool english() { return QByteArray(QTest::currentDataTag()).startsWith("en"); }
    static QString inLanguage(const char *russian, const char *inEnglish)
    {
        return QString::fromUtf8(english() ? inEnglish : russian);
    }
    static void languages(const QStringList &cases)
    {
        QTest::addColumn<QString>("kind");
        for (const char *language : {"ru", "en"}) {
            for (const QString &c : cases)
                QTest::newRow(qPrintable(QLatin1String(language) + ' ' + c)) << c;
        }
    }
    // The tracker set up by `prepare`, found and read by a shown window in the
    // language of the row.
    bool open(const std::function<void(SimulatedTracker &)> &prepare = {})
    {
        QSettings(dir->filePath(QStringLiteral("settings.conf")), QSettings::IniFormat)
            .setValue(QStringLiteral("Language/lang"), QLatin1String(english() ? "en" : "ru"));
        window.reset();   // one window at a time: a window that goes takes its field names along
        tracker = std::make_unique<TrackerFixture>();
        if (!tracker->sim.loadProfile(QStringLiteral("fw500_2")))
            return false;
        if (prepare)
            prepare(tracker->sim);
        if (!tracker->start())
            return false;
        window.reset(new MainWindow);
        window->buildAllPages();
        window->show();   // the status line has its width only when shown
        return QTest::qWaitForWindowExposed(window.get());
    }
    bool sawBox(const QString &part) const
    {
        return std::any_of(boxes.cbegin(), boxes.cend(), [&part](const QString &b) { return b.contains(part); });
    }

private slots:
    void init()
    {
        dir.reset(new QTemporaryDir);
        QVERIFY(QFile::copy(QStringLiteral(ORVO_FIXTURE_DB), dir->filePath("devices.db")));
        QVERIFY(QDir(dir->path()).mkdir(QStringLiteral("translations")));
        QVERIFY(QFile::copy(QStringLiteral(ORVO_TRANSLATIONS_DIR "/en.qm"), dir->filePath("translations/en.qm")));
        Platform::setApplicationDirOverride(dir->path());
        writeWindowTestSettings(dir->path());
        boxes.clear();
        // Every question is answered Yes (go on), every notice Ok.
        Platform::setMessageBoxHandler([this](QMessageBox &box) {
            boxes.append(box.windowTitle() + QLatin1Char('|') + box.text());
            return int(box.standardButtons() & QMessageBox::Yes ? QMessageBox::Yes : QMessageBox::Ok);
        });
        Platform::setSerialPortOverride({});
        Platform::setTimerScale(0.1);
    }
    void cleanup()
    {
        window.reset();
        tracker.reset();
        resetWindowTestSeams();
        dir.reset();
    }

    // The tracker asks for its password again, or restarts under an open
    // port: the note says so whole on the status line at the window's own
    // width, with nothing left for a tool tip.
    void sessionNotesFitTheStatusLine_data() { languages({QStringLiteral("password"), QStringLiteral("restart")}); }
    void sessionNotesFitTheStatusLine()
    {
        QFETCH(QString, kind);
        const bool restart = kind == QLatin1String("restart");
        QVERIFY(open([](SimulatedTracker &sim) { sim.setSessionLogin(true); }));
        WAIT_READY();
        QSignalSpy lost(window->deviceLink(), &DeviceInterface::sessionLost);
        if (restart)
            tracker->sim.setFault(SimulatedTracker::Fault::Reboot, QStringLiteral("^STATUS$"));
        else
            tracker->sim.endSession();   // the next poll is refused until a new login
        QVERIFY(lost.wait(10000));
        const QString note = restart ? inLanguage("Терминал перезапустился: вход и чтение заново",
                                                  "The tracker restarted: logging in and reading again")
                                     : inLanguage("Терминал запросил пароль: вход и повтор команды",
                                                  "Password asked: logging in again, repeating the command");
        QCOMPARE(lost.first().first().toString(), note);
        auto *line = window->findChild<QLabel *>(QStringLiteral("globalStatusText"));
        QCOMPARE(line->text(), note);
        QVERIFY2(QFontMetrics(line->font()).horizontalAdvance(note) <= line->contentsRect().width(),
                 qPrintable(QString::number(QFontMetrics(line->font()).horizontalAdvance(note))));
        QCOMPARE(line->toolTip(), QString());
        QTRY_VERIFY_WITH_TIMEOUT(tracker->sim.isLoggedIn(), 10000);
        WAIT_READY();
    }

    // A command of the read or the write goes unanswered: the question names
    // the group it is about by its page and caption; going on, the write's
    // report names it again, in the quote marks of the window's language.
    void unansweredCommandNamesItsGroup_data() { languages({QStringLiteral("read"), QStringLiteral("write")}); }
    void unansweredCommandNamesItsGroup()
    {
        QFETCH(QString, kind);
        const bool writing = kind == QLatin1String("write");
        QVERIFY(open([writing](SimulatedTracker &sim) {
            sim.addAnswer(writing ? QStringLiteral("^SETGPRS1 .*") : QStringLiteral("^VOICE$"), QString());
        }));
        const QString group = writing ? inLanguage("SIM-карты: SIM 1 — APN; Логин; Пароль", "SIM cards: SIM 1 — APN; Login; Password")
                                      : inLanguage("Голосовая связь: Параметры тангенты",
                                                   "Voice communication: Push-to-talk settings");
        const QString asked = inLanguage("Терминал не отвечает на команду «%1».",
                                         "The tracker does not answer the command for “%1”.")
                                  .arg(group)
                              + QLatin1Char('\n')
                              + (writing ? inLanguage("Продолжить запись конфигурации?",
                                                      "Continue writing the configuration?")
                                         : inLanguage("Продолжить чтение конфигурации?",
                                                      "Continue reading the configuration?"));
        if (writing) {
            WAIT_READY();
            typeOver(window->findChild<QLineEdit *>(QStringLiteral("gprs1_login_line")), QStringLiteral("user2"));
            boxes.clear();
            window->findChild<QAbstractButton *>(QStringLiteral("writeConfigButton"))->click();
        }
        QTRY_VERIFY2_WITH_TIMEOUT(sawBox(asked), qPrintable(boxes.join(QStringLiteral("\n--\n"))), 20000);
        if (!writing)
            return;
        // Gone on, the write ends without that group and names it.
        QTRY_VERIFY_WITH_TIMEOUT(sawBox(inLanguage("«%1»", "“%1”").arg(group)) && boxes.size() > 2, 20000);
        for (const QString &box : qAsConst(boxes)) {
            QVERIFY2(english() ? !box.contains(QChar(0xAB)) && !box.contains(QChar(0xBB))
                               : !box.contains(QChar(0x201C)) && !box.contains(QChar(0x201D)),
                     qPrintable(box));
        }
    }

    // Every group of the catalogue has a name of its own, made of what the
    // window shows of it (its page, its box, its own captions, the instance),
    // never a tag or an attribute's name; the input limits go by their own
    // thresholds, not by the mode heading their row.
    void everyGroupNamedOnceByWhatTheFormShows_data() { languages({QStringLiteral("names")}); }
    void everyGroupNamedOnceByWhatTheFormShows()
    {
        QSettings(dir->filePath(QStringLiteral("settings.conf")), QSettings::IniFormat)
            .setValue(QStringLiteral("Language/lang"), QLatin1String(english() ? "en" : "ru"));
        window.reset(new MainWindow);
        window->buildAllPages();
        QStringList names;
        for (const QString &tag : catalogueTags())
            names << ParameterTable::shownName(tag);
        checkGroupNames(names, catalogueTags());
        QCOMPARE(quotedNames(FieldNames::quotedGroups(catalogueTags())), names);
    }

    // A tracker refuses every read command of the catalogue ("ERR", twice:
    // each group is given up) but the name's, then the name's alone (a read
    // that gets nothing fails as a whole): the read's boxes name each group
    // once, as the form shows it.
    void everyMissedGroupNamedOnceInTheReadsBox_data() { languages({QStringLiteral("read")}); }
    void everyMissedGroupNamedOnceInTheReadsBox()
    {
        QStringList reads;
        for (const ParameterTable::Group &g : ParameterTable::groups())
            reads << QRegularExpression::escape(g.readText.trimmed());
        const QString name = reads.takeFirst();
        QCOMPARE(name, QStringLiteral("Name"));
        const QString heading = inLanguage("Чтение конфигурации|Эти параметры не удалось прочитать из терминала:\n",
                                           "Reading the configuration|These settings could not be read from the tracker:\n");
        // The names the read's box gives when the tracker refuses `commands`.
        const auto missed = [&](const QStringList &commands) {
            const QString refused = QStringLiteral("^(?:%1)(?:\\d| .*)?$").arg(commands.join(QLatin1Char('|')));
            boxes.clear();
            if (!open([&refused](SimulatedTracker &sim) { sim.addAnswer(refused, QStringLiteral("ERR")); }))
                return QStringList();
            if (!QTest::qWaitFor([&] { return state()->globalState() == STATE_READY && sawBox(heading); }, 10000))
                return boxes;
            const QStringList found = boxes.filter(heading);
            return found.size() == 1 ? quotedNames(found.first().mid(heading.size())) : QStringList();
        };
        QStringList names = missed({name});
        names += missed(reads);
        checkGroupNames(names, catalogueTags());
    }

private:
    // One name for each of `tags`, none twice, none holding the catalogue's
    // own names; the input limits by their thresholds' captions.
    void checkGroupNames(const QStringList &names, const QStringList &tags)
    {
        const QSet<QString> shown = shownWords(window.get());
        QStringList faults;
        for (const QString &n : names) {
            if (!internalNamesIn(n, shown).isEmpty())
                faults << QStringLiteral("internal name: ") + n;
            if (names.count(n) > 1)
                faults << QStringLiteral("twice: ") + n;
        }
        if (names.size() != tags.size())
            faults << QStringLiteral("%1 names for %2 groups").arg(names.size()).arg(tags.size());
        const QStringList limits = names.filter(inLanguage("Логический 0", "Logical 0"));
        if (limits.size() != 2)
            faults << QStringLiteral("input limits named without their thresholds");
        for (const QString &n : limits) {
            if (!n.contains(inLanguage("Логическая 1", "Logical 1")) || n.contains(inLanguage("Режим входа", "Input mode")))
                faults << QStringLiteral("input limits: ") + n;
        }
        faults.removeDuplicates();
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }
};

QTEST_MAIN(TstWindowTexts)
#include "tst_windowtexts.moc"
