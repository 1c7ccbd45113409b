/*
 * Tests how the debug dialog turns two chosen list entries into one command and an on/off flag.
 * The dialog asks for its lists through a signal that returns a value, and a helper here answers
 * it in place of the main window. Entries have the form text:code, optionally followed by a colon
 * and more. The text is shown, the code goes into the command, and a choice without a code blocks
 * sending. Applying and cancelling both delete the dialog.
 */
#include "dialogs/debugform.h"
#include "dialogtestutil.h"

#include <QComboBox>
#include <QPointer>
#include <QSignalSpy>

namespace {
// A debug dialog filled from the given catalogue lists, as the window does.
DebugForm *makeForm(QWidget *parent, const QStringList &levels, const QStringList &sources)
{
    auto *form = new DebugForm(parent);
    // The connection must exist before fillComboBoxes() asks for the lists, or nothing would
    // answer. It must be direct, since a queued call cannot hand a return value back to the
    // emitter. The lists are captured by copy and live as long as the connection, which ends with
    // the form.
    QObject::connect(
        form, &DebugForm::getElementFormFromDb, form,
        [levels, sources](const QString &name) {
            return name == QLatin1String("levelDbgcomboBox") ? levels
                   : name == QLatin1String("sourceDbgComboBox") ? sources
                                                                 : QStringList();
        },
        Qt::DirectConnection);
    form->fillComboBoxes();
    return form;
}

// The second entry carries a third part: it shows "Ошибки" and gives the code E, and "lvl" must
// not reach the command.
const QStringList levels = {"Выключен:F", "Ошибки:E:lvl", "Отладка:D"};
// The last entry has no colon, so it has a text to show but no code to send.
const QStringList sources = {"Все:ALL", "GSM:GSM", "Входы"};
} // namespace

class TstDebugForm : public QObject
{
    Q_OBJECT
private slots:
    void frame()
    {
        QWidget parent;
        // Built without the helper, so nobody answers the request for lists and both boxes must be
        // empty. The last argument of the frame check skips the font, and the close button is
        // expected at x = 200 - 23 = 177.
        auto *form = new DebugForm(&parent);
        checkFrame(form, "DebugForm", QSize(200, 120), Qt::NonModal, "debugFormTitleWidget", "closeDebugFormButton",
                   "debugFormTitleLabel", QStringLiteral("Режим отладки"), -1, false);
        QCOMPARE(form->findChild<QComboBox *>("levelDbgcomboBox")->count(), 0);
        QCOMPARE(form->findChild<QComboBox *>("sourceDbgComboBox")->count(), 0);
    }

    void listsShowTheTextBeforeTheColon()
    {
        QWidget parent;
        auto *form = makeForm(&parent, levels, sources);
        auto *level = form->findChild<QComboBox *>("levelDbgcomboBox");
        auto *source = form->findChild<QComboBox *>("sourceDbgComboBox");
        QCOMPARE(level->count(), 3);
        QCOMPARE(level->itemText(1), QStringLiteral("Ошибки"));
        // An entry without a colon is shown whole.
        QCOMPARE(source->itemText(2), QStringLiteral("Входы"));
        QCOMPARE(level->currentIndex(), 0);
        QCOMPARE(source->currentIndex(), 0);
    }

    // What the apply button sends for a choice, and whether the tracker's
    // debug output counts as on; an empty code sends nothing at all.
    void applySends_data()
    {
        QTest::addColumn<QStringList>("levelList");
        QTest::addColumn<QStringList>("sourceList");
        // Level and source are indexes into the row's lists; -1 stands for no selection, the only
        // choice in an empty box.
        QTest::addColumn<int>("level");
        QTest::addColumn<int>("source");
        QTest::addColumn<QString>("command");
        QTest::addColumn<bool>("debugOn");
        // Level 2 is "Отладка:D" and source 1 is "GSM:GSM". The command puts the source first,
        // giving GSM,D.
        QTest::newRow("source and level") << levels << sources << 2 << 1 << "SYSLOG LEVEL=GSM,D" << true;
        // The command is still sent, but either the source ALL or the level F is enough to make
        // the flag false.
        QTest::newRow("all sources: off") << levels << sources << 2 << 0 << "SYSLOG LEVEL=ALL,D" << false;
        QTest::newRow("level F: off") << levels << sources << 0 << 1 << "SYSLOG LEVEL=GSM,F" << false;
        QTest::newRow("the pair that switches off") << levels << sources << 0 << 0 << "SYSLOG LEVEL=ALL,F" << false;
        QTest::newRow("code between two colons") << levels << sources << 1 << 1 << "SYSLOG LEVEL=GSM,E" << true;
        // Source 2 is "Входы", which has no code, so an otherwise valid level cannot be sent
        // either.
        QTest::newRow("source without a code") << levels << sources << 2 << 2 << QString() << false;
        QTest::newRow("no levels") << QStringList() << sources << -1 << 1 << QString() << false;
        QTest::newRow("no sources") << levels << QStringList() << 2 << -1 << QString() << false;
        QTest::newRow("no lists at all") << QStringList() << QStringList() << -1 << -1 << QString() << false;
    }
    void applySends()
    {
        QFETCH(QStringList, levelList);
        QFETCH(QStringList, sourceList);
        QFETCH(int, level);
        QFETCH(int, source);
        QFETCH(QString, command);
        QFETCH(bool, debugOn);
        QWidget parent;
        QPointer<DebugForm> form = makeForm(&parent, levelList, sourceList);
        form->findChild<QComboBox *>("levelDbgcomboBox")->setCurrentIndex(level);
        form->findChild<QComboBox *>("sourceDbgComboBox")->setCurrentIndex(source);
        QSignalSpy sent(form, SIGNAL(sendCmd(QString)));
        QSignalSpy flag(form, SIGNAL(setTerminalDebugMode(bool)));
        auto *run = form->findChild<QPushButton *>("runDebugButton");
        // An empty command in the row means that the button must be disabled, and the click below
        // must then have no effect.
        QCOMPARE(run->isEnabled(), !command.isEmpty());
        run->click();
        if (command.isEmpty()) {
            QCOMPARE(sent.size(), 0);
            QCOMPARE(flag.size(), 0);
            // Runs any deletion the click may have asked for, so the next check would notice a
            // form that closed without sending.
            flushDeletes();
            QVERIFY(form);   // the user can still cancel
            return;
        }
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.at(0).at(0).toString(), command);
        QCOMPARE(flag.size(), 1);
        QCOMPARE(flag.at(0).at(0).toBool(), debugOn);
        QTRY_VERIFY(!form);
    }

    void cancelSendsNothing_data()
    {
        QTest::addColumn<QString>("button");
        QTest::newRow("cancel") << "cancelButton";
        QTest::newRow("close") << "closeDebugFormButton";
        QTest::newRow("escape") << "escape";
    }
    void cancelSendsNothing()
    {
        QFETCH(QString, button);
        QWidget parent;
        QPointer<DebugForm> form = makeForm(&parent, levels, sources);
        form->show();
        QSignalSpy sent(form, SIGNAL(sendCmd(QString)));
        QSignalSpy flag(form, SIGNAL(setTerminalDebugMode(bool)));
        // The lists are filled and their first entries have codes, so a command could be sent
        // here; leaving must still send neither the command nor the flag.
        endWith(form, button);
        QTRY_VERIFY(!form);   // gone, not merely hidden
        QCOMPARE(sent.size(), 0);
        QCOMPARE(flag.size(), 0);
    }
};

QTEST_MAIN(TstDebugForm)
#include "tst_debugform.moc"
