// The English translation leaves no Russian behind: every text the build
// collected from the sources has its English, and so has every Russian text of
// the device catalogue that the program shows (combo entries, presets, status
// bits). A failure names the text and says how to add its English.
#include <QtTest>
#include <QDirIterator>
#include <QSet>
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

// The texts of the collected translation, whatever their context.
QSet<QString> collectedSources(QFile &ts)
{
    QSet<QString> sources;
    QXmlStreamReader xml(&ts);
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("source"))
            sources.insert(xml.readElementText());
    }
    return sources;
}

// The string literals of a C++ source, those that stand side by side joined
// into one, comments and character literals skipped. Each with its line.
QVector<QPair<int, QString>> stringLiterals(const QString &code)
{
    QVector<QPair<int, QString>> out;
    int line = 1;
    int lastEnd = -1;   // where the last literal ended, for joining
    const int n = code.size();
    for (int i = 0; i < n; ++i) {
        const QChar c = code.at(i);
        if (c == QLatin1Char('\n')) {
            ++line;
        } else if (code.midRef(i, 2) == QLatin1String("//")) {
            while (i < n && code.at(i) != QLatin1Char('\n'))
                ++i;
            --i;
        } else if (code.midRef(i, 2) == QLatin1String("/*")) {
            const int end = code.indexOf(QLatin1String("*/"), i + 2);
            const int stop = end < 0 ? n : end + 2;
            line += code.midRef(i, stop - i).count(QLatin1Char('\n'));
            i = stop - 1;
        } else if (c == QLatin1Char('\'')) {
            for (++i; i < n && code.at(i) != QLatin1Char('\''); ++i) {
                if (code.at(i) == QLatin1Char('\\'))
                    ++i;
            }
        } else if (c == QLatin1Char('"')) {
            const int start = i;
            QString text;
            for (++i; i < n && code.at(i) != QLatin1Char('"'); ++i) {
                QChar ch = code.at(i);
                if (ch == QLatin1Char('\\') && i + 1 < n) {
                    ch = code.at(++i);
                    if (ch == QLatin1Char('n'))
                        ch = QLatin1Char('\n');
                    else if (ch == QLatin1Char('t'))
                        ch = QLatin1Char('\t');
                }
                text += ch;
            }
            const bool joined = lastEnd >= 0 && !out.isEmpty()
                                && code.midRef(lastEnd, start - lastEnd).trimmed().isEmpty();
            if (joined)
                out.last().second += text;
            else
                out.append({line, text});
            lastEnd = i + 1;
        }
    }
    return out;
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

    // Each language quotes with its own marks: the Russian texts «», their
    // English “”, so that a box never mixes the two.
    void eachLanguageQuotesWithItsOwnMarks()
    {
        QFile ts(QStringLiteral(ORVO_COLLECTED_TS));
        QVERIFY(ts.open(QIODevice::ReadOnly));
        QXmlStreamReader xml(&ts);
        QString source;
        QStringList mixed;
        while (!xml.atEnd()) {
            if (xml.readNext() != QXmlStreamReader::StartElement)
                continue;
            if (xml.name() == QLatin1String("source")) {
                source = xml.readElementText();
                if (source.contains(QChar(0x201C)) || source.contains(QChar(0x201D)))
                    mixed << QStringLiteral("Russian text with “”: ") + source;
            } else if (xml.name() == QLatin1String("translation")) {
                const QString english = xml.readElementText(QXmlStreamReader::IncludeChildElements);
                if (english.contains(QChar(0xAB)) || english.contains(QChar(0xBB)))
                    mixed << QStringLiteral("English text with «»: ") + english;
            }
        }
        QVERIFY2(reportMissing(mixed), qPrintable(QString::number(mixed.size()) + " texts quoted otherwise, listed above"));
    }

    // A Russian text written in the code reaches the translation only when it
    // is marked where it is written (tr, QT_TRANSLATE_NOOP): a literal handed
    // to a helper that translates it later is never collected, and the English
    // program shows it in Russian.
    void sourceTextsAreCollected()
    {
        QFile ts(QStringLiteral(ORVO_COLLECTED_TS));
        QVERIFY(ts.open(QIODevice::ReadOnly));
        const QSet<QString> collected = collectedSources(ts);
        // The passport's post label stays Russian in every language.
        const QSet<QString> keptRussian = {QStringLiteral("Должность:")};
        QStringList missing;
        QDirIterator it(QStringLiteral(ORVO_SOURCE_DIR "/src"), {QStringLiteral("*.cpp"), QStringLiteral("*.h")},
                        QDir::Files, QDirIterator::Subdirectories);
        int files = 0;
        while (it.hasNext()) {
            QFile source(it.next());
            QVERIFY(source.open(QIODevice::ReadOnly));
            ++files;
            for (const auto &[line, text] : stringLiterals(QString::fromUtf8(source.readAll()))) {
                if (hasCyrillic(text) && !collected.contains(text) && !keptRussian.contains(text))
                    missing << QStringLiteral("%1:%2: \"%3\" is not marked for translation where it is written")
                                   .arg(source.fileName())
                                   .arg(line)
                                   .arg(text);
            }
        }
        QVERIFY(files > 50);
        QVERIFY2(reportMissing(missing), qPrintable(QString::number(missing.size()) + " unmarked texts, listed above"));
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
