// The about box, the language switch, the help document, the maker's web page
// and the settings window.
#include "mainwindow.h"
#include "ui_mainwindow.h"

#include "startup.h"

#include "app/applog.h"
#include "app/settings/settingsform.h"
#include "config/formbinding.h"
#include "dialogs/aboutform.h"
#include "platform/appdir.h"
#include "platform/desktop.h"

#include <QApplication>
#include <QDebug>
#include <QLibraryInfo>
#include <QDir>
#include <QUrl>

void MainWindow::aboutShow()
{
    auto *form = new AboutForm(this, configuratorVersion() + QStringLiteral(" (") + buildDate() + QLatin1Char(')'));
    connect(form, SIGNAL(changeLanguage(QString)), this, SLOT(changeLanguage(QString)));
    form->setCurrentLanguage(langCode);
    form->show();
}

void MainWindow::changeLanguage(QString code)
{
    if (code != langCode) {
        SettingsForm::saveValue(QStringLiteral("Language"), QStringLiteral("lang"), code);
        langCode = code;
    }
    loadTranslation();
}

void MainWindow::loadTranslation()
{
    // A missing file leaves the translator empty: the form shows its source texts.
    QApplication::removeTranslator(&translator);
    QApplication::removeTranslator(&qtTranslator);
    const QString folder = Platform::applicationDir() + QStringLiteral("/translations");
    translator.load(folder + QLatin1Char('/') + langCode + QStringLiteral(".qm"));
    // Qt's own texts (message box and file dialog buttons) in the same language:
    // a copy shipped beside the program first, else the system's.
    const QString qtFile = QStringLiteral("qtbase_") + langCode;
    if (!qtTranslator.load(qtFile, folder)
        && !qtTranslator.load(qtFile, QLibraryInfo::location(QLibraryInfo::TranslationsPath)))
        qCDebug(lcApp).noquote() << "No translation of Qt's own texts for" << langCode;
    QApplication::installTranslator(&qtTranslator);
    QApplication::installTranslator(&translator);
    retranslateKeepingReadings();
    if (binding)
        binding->retranslateItems();
}

void MainWindow::helpShow()
{
    const QString helpDir = Platform::applicationDir() + QStringLiteral("/help");
    const QStringList files = QDir(helpDir).entryList(
        QStringList{QStringLiteral("*_") + langCode + QStringLiteral(".pdf")},
        QDir::Files | QDir::Hidden | QDir::NoSymLinks, QDir::Time);
    if (files.isEmpty()) {
        Platform::warning(this, tr("Справка"), tr("Отсутствует файл справки."));
        return;
    }
    // The newest document of the current language.
    Platform::openUrl(QUrl::fromLocalFile(helpDir + QLatin1Char('/') + files.constFirst()));
}

void MainWindow::goToWebSite(QString url)
{
    Platform::openUrl(QUrl(url, QUrl::TolerantMode));
}

void MainWindow::settingShow()
{
    settingsForm->show();
}
