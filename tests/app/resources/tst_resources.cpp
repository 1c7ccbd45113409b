// The program's embedded pictures and fonts and its English translation: every
// picture the code names loads at the size its widget expects, the fonts
// register under the families the code asks for, and en.qm translates the
// main form completely.
#include "app/form/mainform.h"
#include "ui_mainwindow.h"

#include <QtTest>
#include <QAbstractButton>
#include <QComboBox>
#include <QFile>
#include <QFontDatabase>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QListWidget>
#include <QMainWindow>
#include <QRegularExpression>
#include <QSvgRenderer>
#include <QTabWidget>
#include <QTableWidget>
#include <QTranslator>
#include <QXmlStreamReader>

namespace {

// One expected size and the pictures that share it. svgPicture_data() turns each name into a test
// row of its own, so a picture of the wrong size fails under its own name.
struct PictureGroup {
    QSize size;
    QStringList names; // below ":/pict/svg/", without ".svg"
};

// Nominal sizes matter: the style sheet draws tool pictures as background
// images at their own size, and labels show pictures unscaled.
QList<PictureGroup> svgPictures()
{
    // Each name stands for two files: the loop below adds "sim" as "sim" and "sim_light". A new
    // navigation picture therefore needs both variants in the resources.
    const QStringList navigation = {"information", "satellite", "connectors", "sim", "server",
                                    "interface", "dut", "rfid", "voice", "phonebook", "settings",
                                    "console", "filesistem", "calculator", "updates", "help"};
    QStringList small = {"tarirovka", "close", "uncollapse", "new", "edit", "del",
                         "chekbox_light", "chekbox_light_check", "chekbox_light_noactive",
                         "gray", "green", "yellow", "red",
                         "black_booble", "grey_booble", "green_booble", "red_booble"};
    for (const QString &n : navigation)
        small << n << n + "_light";
    // Unlike the navigation pictures, these do not share one naming scheme: "refresh" comes with
    // "refresh_light", while "restart" has no plain file, only "restart_dark" and "restart_light".
    // "attention" has a single form.
    QStringList large = {"attention"};
    for (const char *n : {"refresh", "terminal_write", "terminal_read", "save", "open", "remoteconfig"})
        large << QString(n) << QString(n) + "_light";
    for (const char *n : {"update_firmware", "clean_memory", "restart"})
        large << QString(n) + "_dark" << QString(n) + "_light";
    const QStringList status = {
        "power_low", "power_high", "power_norma", "battery_full", "battery_low", "sim0", "sim1",
        "network_guest", "network_home",
        "server_main", "server_main_error", "server_main_noactive",
        "server_alt", "server_alt_error", "server_alt_noactive",
        "server_third", "server_third_error", "server_third_noactive",
        "server_config", "server_config_noactive", "server_update", "server_update_noactive",
        "route valid", "route no valid", "route static"};
    return {
        {QSize(16, 16), small},
        {QSize(24, 24), large},
        {QSize(26, 26), status},
        {QSize(22, 16), {"network", "network_0", "network_1", "network_2", "network_dead"}},
        {QSize(16, 12), {"drop_arrow"}},
        {QSize(40, 40), {"blue_booble_large", "green_booble_large", "red_booble_large"}},
        {QSize(48, 40), {"logo_lable"}},
        {QSize(200, 40), {"logo_text"}},
    };
}

// Tests for the Unicode block U+0400 to U+04FF, which holds the Russian letters including Ё
// (U+0401). One such letter is enough, so a mixed text counts as Russian; an empty text does not.
bool hasCyrillic(const QString &text)
{
    for (const QChar ch : text) {
        if (ch.unicode() >= 0x0400 && ch.unicode() <= 0x04FF)
            return true;
    }
    return false;
}

// Texts the form marks as never translated (fixed Russian item texts).
QSet<QString> fixedFormTexts()
{
    // Stays empty when the form cannot be opened, for instance with ORVO_SOURCE_DIR unset.
    // englishMainForm() then exempts nothing and reports the fixed texts as untranslated, so it
    // gets stricter rather than passing unnoticed.
    QSet<QString> texts;
    QFile ui(qEnvironmentVariable("ORVO_SOURCE_DIR") + "/src/app/form/mainwindow.ui");
    if (!ui.open(QIODevice::ReadOnly | QIODevice::Text))
        return texts;
    QXmlStreamReader xml(&ui);
    // atEnd() also turns true on a parse error, so malformed XML ends the loop and the texts
    // gathered so far are returned.
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("string")
            && xml.attributes().value("notr") == QLatin1String("true")) {
            // Reads on to the closing tag, so the next readNext() continues after this element.
            // The text comes back with XML entities resolved, which is the form the widgets hold
            // and the lookup in englishMainForm() needs.
            texts.insert(xml.readElementText());
        }
    }
    return texts;
}

} // namespace

// QtTest pairs the slots by name: a slot ending in "_data" fills the table, then its partner runs
// once per row and takes the values with QFETCH. Column names and types must agree between the
// two. Fonts registered by one slot stay registered for the process, so later slots see them too.
class TestResources : public QObject
{
    Q_OBJECT

private slots:
    void svgPicture_data();
    void svgPicture();
    void statusPicturesWithoutSlash();
    void serverErrorPicturesCarryTheirNumber();
    void pngPicture_data();
    void pngPicture();
    void canLogPictures();
    void formPicturesExist_data();
    void formPicturesExist();
    void rasterCopies_data();
    void rasterCopies();
    void catalogPicturesExist();
    void fonts_data();
    void fonts();
    void englishTranslation_data();
    void englishTranslation();
    void englishMainForm();
};

void TestResources::svgPicture_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QSize>("size");
    for (const PictureGroup &g : svgPictures()) {
        for (const QString &name : g.names) {
            const QString path = ":/pict/svg/" + name + ".svg";
            QTest::newRow(qPrintable(name)) << path << g.size;
        }
    }
    // Preset pictures live under another resource prefix than svgPictures() assumes, so their full
    // paths are built here.
    for (const char *name : {"server_orvo", "server_demo", "server_local", "operator_alpha",
                             "operator_beta", "operator_gamma", "operator_orvo"}) {
        QTest::newRow(name) << QStringLiteral(":/icons/presets/%1.svg").arg(QLatin1String(name))
                            << QSize(16, 16);
    }
}

void TestResources::svgPicture()
{
    QFETCH(QString, path);
    QFETCH(QSize, size);
    // The three ways of loading are checked separately because they use different parts of Qt:
    // QSvgRenderer parses the file itself, QPixmap goes through the SVG image plugin, and QIcon
    // through an icon engine. A valid file can still fail to show if a plugin is absent.
    QSvgRenderer renderer(path);
    QVERIFY2(renderer.isValid(), qPrintable(path));
    // The default size is what the SVG itself declares. A pixmap loaded without a requested size
    // takes it over, hence the same expected value further down.
    QCOMPARE(renderer.defaultSize(), size);
    const QPixmap pixmap(path);
    QVERIFY(!pixmap.isNull());
    QCOMPARE(pixmap.size(), size);
    QVERIFY(!QIcon(path).pixmap(size).isNull());
}

// The live-status code names some pictures without the slash after the colon;
// Qt resolves those from the resource root as well.
void TestResources::statusPicturesWithoutSlash()
{
    for (const char *name : {"gray", "green", "yellow", "red", "network", "network_0", "network_1",
                             "network_2", "network_dead"}) {
        const QString path = QStringLiteral(":pict/svg/%1.svg").arg(QLatin1String(name));
        QVERIFY2(!QPixmap(path).isNull(), qPrintable(path));
    }
}

// Each server's error picture is told from the others by its number badge,
// as its normal picture is.
void TestResources::serverErrorPicturesCarryTheirNumber()
{
    // Filled in the order main, alt, third; the comparisons below go through all three pairs,
    // since two equal pictures could be any two of them.
    QList<QImage> pictures;
    for (const char *name : {"main", "alt", "third"}) {
        const QString path = QStringLiteral(":/pict/svg/server_%1_error.svg").arg(QLatin1String(name));
        pictures << QIcon(path).pixmap(QSize(26, 26)).toImage();
        QVERIFY2(!pictures.last().isNull(), qPrintable(path));
    }
    QVERIFY(pictures.at(0) != pictures.at(1));
    QVERIFY(pictures.at(0) != pictures.at(2));
    QVERIFY(pictures.at(1) != pictures.at(2));
}

void TestResources::pngPicture_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QSize>("size");
    QTest::newRow("Russia") << ":/pict/flags/Russia.png" << QSize(24, 16);
    QTest::newRow("United-States") << ":/pict/flags/United-States.png" << QSize(24, 16);
    QTest::newRow("dir_up") << ":/pict/dir_up.png" << QSize(16, 16);
}

void TestResources::pngPicture()
{
    QFETCH(QString, path);
    QFETCH(QSize, size);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The eight bytes are the PNG signature. Qt can recognise an image by its content whatever the
    // file is called, so another format renamed to .png could load and pass the pixmap checks
    // alone. A shorter file fails here too, as read() then returns fewer bytes.
    QVERIFY2(file.read(8) == QByteArray("\x89PNG\r\n\x1a\n", 8), "not PNG content");
    const QPixmap pixmap(path);
    QVERIFY(!pixmap.isNull());
    QCOMPARE(pixmap.size(), size);
}

// Each CAN-LOG flag label has a lit and a dark 40 by 40 lamp, and the folder
// holds nothing else.
void TestResources::canLogPictures()
{
    QStringList labels;
    // Number 7 is left out, which gives 15 labels.
    for (int b : {0, 1, 2, 3, 4, 5, 6, 8, 9, 10, 11, 12, 13, 14, 15})
        labels << QStringLiteral("can6_%1").arg(b);
    // These labels carry a code after "can6_16_" rather than a plain number: five more, 20 so far.
    for (int code : {1, 2, 3, 4, 7})
        labels << QStringLiteral("can6_16_%1").arg(code);
    // 32 numbers less the four left out make 28 labels, 48 so far.
    for (int b = 0; b < 32; ++b) {
        if (b != 6 && b != 7 && b != 23 && b != 29)
            labels << QStringLiteral("can7_%1").arg(b);
    }
    // 63 numbers less 4 to 7, 30 to 32 and 47, eight in all, make 55 labels.
    for (int b = 0; b < 63; ++b) {
        if ((b >= 4 && b <= 7) || (b >= 30 && b <= 32) || b == 47)
            continue;
        labels << QStringLiteral("can17_%1").arg(b);
    }
    // 15 + 5 + 28 + 55 = 103. The fixed total guards the lists above: a slip in a loop bound or an
    // exclusion shows up here, before the files are compared.
    QCOMPARE(labels.size(), 103);

    // Two files per label, 206 in all. Comparing the whole lists finds a missing file and a
    // surplus one alike. Both are sorted the same way first, because entryList() follows its own
    // ordering, which need not match QStringList::sort().
    QStringList expected;
    for (const QString &label : labels)
        expected << label + "_on.png" << label + "_off.png";
    QStringList present = QDir(":/pict/can_log_pict").entryList(QDir::Files);
    expected.sort();
    present.sort();
    QCOMPARE(present, expected);

    for (const QString &name : present) {
        const QImage image(":/pict/can_log_pict/" + name);
        QVERIFY2(!image.isNull(), qPrintable(name));
        QCOMPARE(image.size(), QSize(40, 40));
    }
    // Lit and dark lamps must be told apart at a glance.
    QVERIFY(QImage(":/pict/can_log_pict/can7_0_on.png") != QImage(":/pict/can_log_pict/can7_0_off.png"));
}

// Every picture the main form names, as an icon or in its style sheet, exists
// (Qt shows nothing and says nothing for a picture that is not there).
void TestResources::formPicturesExist_data()
{
    // A row holds a whole text to search, not a single path; formPicturesExist() picks the paths
    // out of it.
    QTest::addColumn<QString>("text");
    QFile ui(qEnvironmentVariable("ORVO_SOURCE_DIR") + "/src/app/form/mainwindow.ui");
    if (ui.open(QIODevice::ReadOnly | QIODevice::Text))
        QTest::newRow("form") << QString::fromUtf8(ui.readAll());
    QTest::newRow("style sheet") << MainForm::styleSheet();
}

void TestResources::formPicturesExist()
{
    // The pattern below accepts ":/pict/" and ":pict/", and stops a path at quotes, brackets,
    // semicolons and white space. So ":/pict/svg/sim.svg;:/pict/svg/sim_light.svg" gives two
    // matches; without the semicolon among the excluded characters it would be taken as one path
    // that does not exist.
    QFETCH(QString, text);
    // (a navigation row's pictures are listed as "dark;light")
    const QRegularExpression re(QStringLiteral(":/?pict/[^\"'()<>;\\s]+\\.(?:svg|png)"));
    QStringList missing;
    int count = 0;
    for (auto it = re.globalMatch(text); it.hasNext();) {
        const QString path = it.next().captured(0);
        // Counts every match, found or missing. Without the check after the loop, a text in which
        // the pattern matches nothing would pass with an empty list.
        ++count;
        if (!QFile::exists(path))
            missing << path;
    }
    QVERIFY(count > 0);
    missing.removeDuplicates();
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join(", ")));
}

// The PNG copies the build renders of SVG pictures load to exactly what
// loading the SVG gives: same size, scale, format and pixels.
void TestResources::rasterCopies_data()
{
    QTest::addColumn<QString>("name");
    const QStringList names = QDir(QStringLiteral(":/pict/raster")).entryList(QDir::Files);
    // The logo's text is drawn in the program's fonts.
    QVERIFY(names.contains(QStringLiteral("logo_text.png")));
    // Must come before rasterCopies() loads any SVG: text in an SVG is drawn with the fonts
    // registered at that moment, and a substitute font would give other pixels than the PNG copy
    // has.
    for (const char *font : {":/font/font/ptsans.ttf", ":/font/font/ptsans_bold.ttf", ":/font/font/ptmono.ttf"})
        QVERIFY(QFontDatabase::addApplicationFont(QLatin1String(font)) >= 0);
    // The tag keeps the file name, while the data drops the suffix ("logo_text.png" becomes
    // "logo_text"), so that both the .svg and the .png path can be built from it.
    for (const QString &name : names)
        QTest::newRow(qPrintable(name)) << QFileInfo(name).completeBaseName();
}

void TestResources::rasterCopies()
{
    QFETCH(QString, name);
    // Only the SVG needs a null check: a PNG that fails to load has size 0 by 0 and fails the size
    // comparison. Size, ratio and format are compared ahead of the pixels so that a failure says
    // which of them differs.
    const QPixmap svg(":/pict/svg/" + name + ".svg");
    const QPixmap png(":/pict/raster/" + name + ".png");
    QVERIFY(!svg.isNull());
    QCOMPARE(png.size(), svg.size());
    QCOMPARE(png.devicePixelRatio(), svg.devicePixelRatio());
    QCOMPARE(png.toImage().format(), svg.toImage().format());
    QVERIFY(png.toImage() == svg.toImage());
}

// The catalogue's server and operator presets name embedded pictures.
void TestResources::catalogPicturesExist()
{
    // A tree without the catalogue skips the test; a catalogue that is there but cannot be opened
    // fails it.
    QFile sql(qEnvironmentVariable("ORVO_SOURCE_DIR") + "/src/config/devices.sql");
    if (!sql.exists())
        QSKIP("the device catalogue is not in this tree");
    QVERIFY(sql.open(QIODevice::ReadOnly | QIODevice::Text));
    const QString text = QString::fromUtf8(sql.readAll());
    // Matches a quoted SQL value that starts with a colon, as resource paths do. Group 1 leaves
    // out the quotes, so ':/icons/presets/server_demo.svg' yields the bare path.
    const QRegularExpression re(QStringLiteral("'(:[^']+)'"));
    QStringList missing;
    for (auto it = re.globalMatch(text); it.hasNext();) {
        const QString path = it.next().captured(1);
        if (!QFile::exists(path))
            missing << path;
    }
    missing.removeDuplicates();
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join(", ")));
}

void TestResources::fonts_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("family");
    QTest::addColumn<bool>("bold");
    QTest::newRow("PT Sans") << ":/font/font/ptsans.ttf" << "PT Sans" << false;
    // The bold file registers under the same family as the regular one, so only the flag tells
    // these two rows apart.
    QTest::newRow("PT Sans Bold") << ":/font/font/ptsans_bold.ttf" << "PT Sans" << true;
    QTest::newRow("PT Mono") << ":/font/font/ptmono.ttf" << "PT Mono" << false;
}

void TestResources::fonts()
{
    QFETCH(QString, path);
    QFETCH(QString, family);
    QFETCH(bool, bold);
    const int id = QFontDatabase::addApplicationFont(path);
    QVERIFY2(id >= 0, qPrintable(path));
    QCOMPARE(QFontDatabase::applicationFontFamilies(id), QStringList{family});
    QFontDatabase db;
    QVERIFY(db.families().contains(family));
    // QFont accepts any family name and silently falls back to another font. QFontInfo reports the
    // font really chosen, which is why the checks below ask it and not the QFont.
    QFont font(family, 10, bold ? QFont::Bold : QFont::Normal);
    QCOMPARE(QFontInfo(font).family(), family);
    QCOMPARE(QFontInfo(font).bold(), bold);
    // Russian texts need the Cyrillic glyphs.
    QVERIFY(QFontMetrics(font).inFontUcs4(QChar(0x0416).unicode())); // Ж
}

// The source text is the lookup key and must match the form or code character for character.
// Trailing blanks, line breaks and a Latin C in a Russian word are part of it; tidying one of
// these strings here makes the lookup fail.
void TestResources::englishTranslation_data()
{
    QTest::addColumn<QString>("context");
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("english");
    QTest::newRow("title") << "MainWindow" << "Конфигуратор" << "Configurator";
    QTest::newRow("navigation") << "MainWindow" << "Тарировка баков" << "Tank calibration";
    QTest::newRow("tool tip") << "MainWindow" << "Прочитать конфигурацию из терминала"
                              << "Read configuration from tracker";
    QTest::newRow("trailing blank") << "MainWindow" << "Напряжение питания: " << "Supply voltage: ";
    QTest::newRow("latin C") << "MainWindow" << "Cписок:" << "List:";
    QTest::newRow("line break") << "AboutForm"
                                << "Конфигуратор абонентских терминалов Орво5XX.\nВерсия "
                                << "Orvo5XX tracker configurator.\nVersion ";
    // Source and translation are equal on purpose: QTranslator returns an empty string for an
    // unknown text, so this row passes only if en.qm has an entry for it.
    QTest::newRow("language name") << "AboutForm" << "Русский" << "Русский";
}

void TestResources::englishTranslation()
{
    QFETCH(QString, context);
    QFETCH(QString, source);
    QFETCH(QString, english);
    QTranslator translator;
    QVERIFY(translator.load(QStringLiteral(ORVO_TRANSLATIONS_DIR "/en.qm")));
    // Asks the translator directly. QCoreApplication::translate() would hand back the source text
    // when nothing is found and so hide a missing entry.
    QCOMPARE(translator.translate(qPrintable(context), source.toUtf8().constData()), english);
    // A text of another context is not picked up by mistake.
    QVERIFY(translator.translate("NoSuchContext", source.toUtf8().constData()).isEmpty());
}

// With English loaded, the main form shows no Russian text anywhere.
void TestResources::englishMainForm()
{
    QTranslator translator;
    QVERIFY(translator.load(QStringLiteral(ORVO_TRANSLATIONS_DIR "/en.qm")));
    // Has to precede setupUi(), which fetches the translated texts while it builds the form.
    QVERIFY(QCoreApplication::installTranslator(&translator));
    QMainWindow window;
    Ui::MainWindow ui;
    ui.setupUi(&window);

    const QSet<QString> fixed = fixedFormTexts();
    QStringList russian;
    // The exemption holds for a whole text only: a fixed text with anything added to it is still
    // reported.
    auto check = [&](const QObject *o, const QString &what, const QString &text) {
        if (hasCyrillic(text) && !fixed.contains(text))
            russian << o->objectName() + " " + what + ": " + text;
    };
    check(&window, "title", window.windowTitle());
    // findChildren() returns the widgets at every depth but not the window itself, hence the
    // separate title check above. Visibility plays no part, so pages that are not current are
    // searched as well.
    for (const QWidget *w : window.findChildren<QWidget *>()) {
        check(w, "tool tip", w->toolTip());
        if (auto l = qobject_cast<const QLabel *>(w))
            check(w, "text", l->text());
        if (auto b = qobject_cast<const QAbstractButton *>(w))
            check(w, "text", b->text());
        if (auto g = qobject_cast<const QGroupBox *>(w))
            check(w, "title", g->title());
        if (auto c = qobject_cast<const QComboBox *>(w)) {
            for (int i = 0; i < c->count(); ++i)
                check(w, "item", c->itemText(i));
        }
        if (auto t = qobject_cast<const QTabWidget *>(w)) {
            for (int i = 0; i < t->count(); ++i)
                check(w, "tab", t->tabText(i));
        }
        if (auto t = qobject_cast<const QTableWidget *>(w)) {
            for (int i = 0; i < t->columnCount(); ++i) {
                // A column without a header item of its own returns null here.
                if (t->horizontalHeaderItem(i))
                    check(w, "header", t->horizontalHeaderItem(i)->text());
            }
        }
        if (auto list = qobject_cast<const QListWidget *>(w)) {
            for (int i = 0; i < list->count(); ++i)
                check(w, "row", list->item(i)->text());
        }
    }
    // Removed ahead of the checks because a failing QVERIFY2 returns from the function at once.
    // The widgets keep the texts setupUi() gave them, so the last comparison still sees English.
    QCoreApplication::removeTranslator(&translator);
    QVERIFY2(russian.isEmpty(), qPrintable("untranslated: " + russian.join("; ")));
    // Texts that are merely empty would also contain no Russian; a known English row shows that
    // the translation really reached the form.
    QCOMPARE(ui.terminalMenu->item(0)->text(), QStringLiteral("Status"));
}

// Supplies the QApplication that pixmaps, fonts and widgets need. The .moc include after it is
// required because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestResources)
#include "tst_resources.moc"
