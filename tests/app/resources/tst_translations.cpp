// The English translation leaves no Russian behind: every text the build
// collected from the sources has its English, and so has every Russian text of
// the device catalogue that the program shows (combo entries, presets, status
// bits). A failure names the text and says how to add its English.
#include <QtTest>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTranslator>
#include <QXmlStreamReader>

namespace {

bool hasCyrillic(const QString &text)
{
    for (const QChar ch : text) {
        if (ch.unicode() >= 0x0400 && ch.unicode() <= 0x04FF)
            return true;
    }
    return false;
}

QString howToAdd(const QString &context, const QString &source)
{
    QString escaped = source;
    escaped.replace(QLatin1Char('\n'), QLatin1String("\\n"));
    return QStringLiteral("no English for \"%2\" (context %1): add the line \"%1<TAB>%3<TAB>English text\" to "
                          "resources/translations/en_dictionary.tsv and run scripts/update-translations.sh")
        .arg(context, source, escaped);
}

// The texts of the catalogue that reach the screen: the entry text of each
// form element item (before its first ':'), preset names, status-bit texts.
QStringList catalogueTexts(QSqlDatabase &db)
{
    QStringList texts;
    auto add = [&texts](const QString &text) {
        if (hasCyrillic(text) && !texts.contains(text))
            texts << text;
    };
    for (const QString &table : db.tables()) {
        const QSqlRecord columns = db.record(table);
        QStringList shown;
        if (columns.contains(QStringLiteral("element")))
            shown << QStringLiteral("element");
        else if (table == QLatin1String("statusBits"))
            shown << QStringLiteral("name") << QStringLiteral("text_0") << QStringLiteral("text_1");
        else if (columns.contains(QStringLiteral("name")))
            shown << QStringLiteral("name");
        for (const QString &column : qAsConst(shown)) {
            QSqlQuery query(db);
            if (!query.exec(QStringLiteral("SELECT \"%1\" FROM \"%2\"").arg(column, table)))
                continue;
            while (query.next()) {
                const QString value = query.value(0).toString();
                if (column != QLatin1String("element")) {
                    add(value);
                    continue;
                }
                for (const QString &item : value.section(QLatin1Char(';'), 1).split(QLatin1Char(',')))
                    add(item.section(QLatin1Char(':'), 0, 0));
            }
        }
    }
    return texts;
}

// Each text on a line of its own: a failure message alone is cut short.
bool reportMissing(const QStringList &missing)
{
    for (const QString &line : missing)
        qWarning().noquote() << line;
    return missing.isEmpty();
}

} // namespace

class TstTranslations : public QObject
{
    Q_OBJECT
private slots:
    void collectedTextsHaveEnglish()
    {
        QFile ts(QStringLiteral(ORVO_COLLECTED_TS));
        QVERIFY2(ts.open(QIODevice::ReadOnly), qPrintable("cannot read " + ts.fileName()));
        QXmlStreamReader xml(&ts);
        QString context;
        QString source;
        int messages = 0;
        QStringList missing;
        while (!xml.atEnd()) {
            if (xml.readNext() != QXmlStreamReader::StartElement)
                continue;
            if (xml.name() == QLatin1String("name")) {
                context = xml.readElementText();
            } else if (xml.name() == QLatin1String("source")) {
                source = xml.readElementText();
            } else if (xml.name() == QLatin1String("translation")) {
                const QString type = xml.attributes().value(QLatin1String("type")).toString();
                const QString english = xml.readElementText(QXmlStreamReader::IncludeChildElements);
                if (type == QLatin1String("vanished") || type == QLatin1String("obsolete"))
                    continue;
                ++messages;
                if (type == QLatin1String("unfinished") || english.isEmpty())
                    missing << howToAdd(context, source);
            }
        }
        QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
        QVERIFY2(messages > 500, "the collected translation holds too few texts to be the program's");
        QVERIFY2(reportMissing(missing), qPrintable(QString::number(missing.size()) + " texts without English, listed above"));
    }

    void catalogueTextsHaveEnglish()
    {
        QTranslator english;
        QVERIFY(english.load(QStringLiteral(ORVO_TRANSLATIONS_DIR "/en.qm")));
        QStringList texts;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("catalogue"));
            db.setDatabaseName(QStringLiteral(ORVO_FIXTURE_DB));
            QVERIFY(db.open());
            texts = catalogueTexts(db);
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("catalogue"));
        QVERIFY2(texts.contains(QStringLiteral("Норма")), "the catalogue's status-bit texts were not read");

        QStringList missing;
        for (const QString &text : qAsConst(texts)) {
            if (english.translate("DB_Worker", text.toUtf8().constData()).isEmpty())
                missing << howToAdd(QStringLiteral("DB_Worker"), text);
        }
        QVERIFY2(reportMissing(missing),
                 qPrintable(QString::number(missing.size()) + " catalogue texts without English, listed above"));
    }
};

QTEST_GUILESS_MAIN(TstTranslations)
#include "tst_translations.moc"
