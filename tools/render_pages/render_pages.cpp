// Renders the program's main window once per page, and every other form of the
// sources (dialogs, settings and calibration windows) as a child of that
// window, into PNG files so their look can be reviewed without a display:
//   render_pages OUTPUT_DIR [ru|en|FILE.qm]
// The window is the real one, built as the program builds it (with a copy of
// the device catalogue ORVO_DEVICES_DB and no tracker), so what the program
// does to its pages after the form is set up shows too. The status icons get
// sample pictures, as a connected tracker would show them. The other forms are
// loaded from their .ui files below ORVO_SOURCE_DIR/src (default: this source
// tree), so no dialog code runs.
#include "app/form/mainform.h"
#include "app/mainwindow.h"
#include "platform/appdir.h"
#include "platform/desktop.h"
#include "platform/serialports.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QUiLoader>
#include <QFontDatabase>
#include <QLabel>
#include <QListWidget>
#include <QSettings>
#include <QStackedWidget>
#include <QStyle>
#include <QTemporaryDir>
#include <QTextStream>

namespace {

void setPicture(QWidget *root, const char *name, const QString &path)
{
    if (auto label = root->findChild<QLabel *>(QLatin1String(name)))
        label->setPixmap(QPixmap(path));
}

void showSampleStatus(QWidget *w)
{
    setPicture(w, "powerStatusLabel", ":/pict/svg/power_norma.svg");
    setPicture(w, "batStatusLabel", ":/pict/svg/battery_full.svg");
    setPicture(w, "simStatusLabel", ":/pict/svg/sim0.svg");
    setPicture(w, "roamingStatusLabel", ":/pict/svg/network_home.svg");
    setPicture(w, "mainServerStatusLabel", ":/pict/svg/server_main.svg");
    setPicture(w, "altServerStatusLabel", ":/pict/svg/server_alt_error.svg");
    setPicture(w, "thirdServerStatusLabel", ":/pict/svg/server_third_noactive.svg");
    setPicture(w, "updateStatusLabel", ":/pict/svg/server_update_noactive.svg");
    setPicture(w, "remoteStatusLabel", ":/pict/svg/server_config_noactive.svg");
    setPicture(w, "fixStatusLabel", ":/pict/svg/route valid.svg");
    setPicture(w, "globalStatusPict", ":pict/svg/green.svg");
    setPicture(w, "sigLevelDbm", ":pict/svg/network_2.svg");
    for (int i = 0; i < 8; ++i) {
        const QByteArray name = "dut" + QByteArray::number(i) + "_signal";
        setPicture(w, name.constData(), i % 3 ? ":/pict/svg/green_booble.svg" : ":/pict/svg/red_booble.svg");
    }
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QTextStream err(stderr);
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        err << "usage: render_pages OUTPUT_DIR [ru|en|FILE.qm]\n";
        return 2;
    }
    const QString outDir = args.at(1);
    const QString languageArg = args.size() > 2 ? args.at(2) : QStringLiteral("ru");
    const bool qmGiven = languageArg.endsWith(QLatin1String(".qm"));
    const QString language = qmGiven ? QFileInfo(languageArg).completeBaseName() : languageArg;
    if (!QDir().mkpath(outDir)) {
        err << "cannot create " << outDir << "\n";
        return 1;
    }

    // Widgets the style sheet leaves alone use the desktop's font; the headless
    // platform's default is larger than a desktop's, so use the usual one.
    QApplication::setFont(QFont(QStringLiteral("Sans Serif"), 9));
    for (const char *font : {":/font/font/ptsans.ttf", ":/font/font/ptsans_bold.ttf", ":/font/font/ptmono.ttf"}) {
        if (QFontDatabase::addApplicationFont(QLatin1String(font)) < 0)
            err << "font not registered: " << font << "\n";
    }
    // The program reads its catalogue, settings and translation beside itself.
    QTemporaryDir appDir;
    if (!appDir.isValid() || !QFile::copy(QStringLiteral(ORVO_DEVICES_DB), appDir.filePath("devices.db"))) {
        err << "cannot copy the device catalogue " << ORVO_DEVICES_DB << "\n";
        return 1;
    }
    if (language != QLatin1String("ru")) {
        const QString qm = qmGiven ? languageArg : QStringLiteral(ORVO_TRANSLATIONS_DIR "/") + language + ".qm";
        if (!QDir(appDir.path()).mkdir("translations")
            || !QFile::copy(qm, appDir.filePath("translations/" + language + ".qm"))) {
            err << "cannot load " << qm << "\n";
            return 1;
        }
    }
    {
        QSettings settings(appDir.filePath("settings.conf"), QSettings::IniFormat);
        settings.setValue("Language/lang", language);
    }
    Platform::setApplicationDirOverride(appDir.path());
    Platform::setSerialPortOverride({});
    Platform::setMessageBoxHandler([](QMessageBox &) { return int(QMessageBox::Ok); });

    MainWindow window;
    if (!window.startedUp()) {
        err << "the main window did not start\n";
        return 1;
    }
    auto *stack = window.findChild<QStackedWidget *>(QStringLiteral("stackedWidget"));
    auto *menu = window.findChild<QListWidget *>(QStringLiteral("terminalMenu"));
    window.show();
    // Past the window's start: the first device search finds no tracker and
    // the window shows it; only then do the sample pictures go in.
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < 2000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    showSampleStatus(&window);
    QCoreApplication::processEvents();

    int written = 0;
    for (int i = 0; i < stack->count(); ++i) {
        stack->setCurrentIndex(i);
        if (i < menu->count() && (menu->item(i)->flags() & Qt::ItemIsSelectable))
            menu->setCurrentRow(i);
        // A page's pictures are there once the page is.
        showSampleStatus(&window);
        QCoreApplication::processEvents();
        const QString name = stack->widget(i)->objectName();
        const QString file = QDir(outDir).filePath(
            QStringLiteral("%1_%2_%3.png").arg(i, 2, 10, QLatin1Char('0')).arg(name, language));
        if (!window.grab().save(file)) {
            err << "cannot write " << file << "\n";
            return 1;
        }
        ++written;
    }
    // The marks of values still to be written and of values outside the
    // form's rules, on a few fields of the pages that show them most.
    const struct
    {
        const char *field;
        const char *property;
    } marks[] = {{"periodMinLine", "pendingValue"}, {"periodMaxLine", "ruleBreach"},
                 {"host0_ip_line", "pendingValue"}, {"port0_line", "ruleBreach"},
                 {"mainServProtoComboBox", "pendingValue"}, {"altServProtoComboBox", "ruleBreach"},
                 {"in0Log0Line", "ruleBreach"}, {"in0Log1Line", "pendingValue"},
                 {"fastChargeCheckBox", "pendingValue"}, {"capasityLineEdit", "ruleBreach"}};
    for (const auto &mark : marks) {
        if (auto *field = window.findChild<QWidget *>(QLatin1String(mark.field))) {
            field->setProperty(mark.property, QStringLiteral("sample"));
            field->style()->unpolish(field);
            field->style()->polish(field);
        }
    }
    for (const char *page : {"gpsPage", "IOpage", "serverPage", "systemPage"}) {
        auto *shownPage = stack->findChild<QWidget *>(QLatin1String(page));
        if (!shownPage)
            continue;
        stack->setCurrentWidget(shownPage);
        QCoreApplication::processEvents();
        const QString file = QDir(outDir).filePath(QStringLiteral("marks_%1_%2.png").arg(page, language));
        if (!window.grab().save(file)) {
            err << "cannot write " << file << "\n";
            return 1;
        }
        ++written;
    }
    // The other forms, each with the main window as parent so that they get
    // its style sheet the way the program's dialogs do.
    const QString sourceDir = qEnvironmentVariableIsSet("ORVO_SOURCE_DIR")
            ? qEnvironmentVariable("ORVO_SOURCE_DIR") : QStringLiteral(ORVO_SOURCE_DIR);
    QDirIterator it(sourceDir + "/src", {QStringLiteral("*.ui")}, QDir::Files, QDirIterator::Subdirectories);
    QStringList forms;
    while (it.hasNext()) {
        const QString path = it.next();
        if (!path.endsWith(QLatin1String("/mainwindow.ui")))
            forms << path;
    }
    forms.sort();
    QUiLoader loader;
    for (const QString &path : forms) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            err << "cannot read " << path << "\n";
            continue;
        }
        QWidget *form = loader.load(&file, &window);
        if (!form) {
            err << "cannot load " << path << ": " << loader.errorString() << "\n";
            continue;
        }
        form->setWindowFlags(form->windowFlags() | Qt::Window);
        form->show();
        QCoreApplication::processEvents();
        const QString png = QDir(outDir).filePath(
            QStringLiteral("form_%1_%2.png").arg(QFileInfo(path).completeBaseName(), language));
        if (!form->grab().save(png)) {
            err << "cannot write " << png << "\n";
            return 1;
        }
        delete form;
        ++written;
    }
    QTextStream(stdout) << written << " pictures written to " << outDir << "\n";
    return 0;
}
