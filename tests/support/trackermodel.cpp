/*
 * Turns a command line into an answer text by trying rules in order, and keeps the key-value state
 * that those rules read and change. load() fills rules, state and series from a JSON profile, with
 * the base profile read first so that the derived one can override it. answer() then runs each
 * command past the test rules, the file system and the profile rules, and the first of these that
 * takes the command settles the answer. applyRules() does the matching and the storing, while
 * expand() and expandKeys() fill in the templates.
 */
#include "trackermodel.h"

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#ifndef ORVO_SIM_PROFILE_DIR
#define ORVO_SIM_PROFILE_DIR ""
#endif

namespace {

void setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

QRegularExpression commandPattern(const QString &regex)
{
    // Rules describe whole command lines; letter case is not significant to the tracker.
    return QRegularExpression(QRegularExpression::anchoredPattern(regex),
                              QRegularExpression::CaseInsensitiveOption);
}

} // namespace

// The first usable source wins: the environment variable, taken without checking that the folder
// exists, then the folder set at build time if it is there, then the source tree. The last return
// may give a folder that does not exist; load() then fails when it opens the file.
QString TrackerModel::profileDir()
{
    const QString env = qEnvironmentVariable("ORVO_SIM_PROFILES");
    if (!env.isEmpty())
        return env;
    const QString built = QStringLiteral(ORVO_SIM_PROFILE_DIR);
    if (!built.isEmpty() && QDir(built).exists())
        return built;
    const QString source = qEnvironmentVariable("ORVO_SOURCE_DIR");
    if (!source.isEmpty())
        return source + QStringLiteral("/tests/support/profiles");
    return built;
}

// Everything from the old profile is dropped before the new file is opened, so a failed load does
// not bring it back; only m_name still holds the old name. Rules added with prependRule() are kept
// across loads.
bool TrackerModel::load(const QString &nameOrPath, QString *error)
{
    m_rules.clear();
    m_state.clear();
    m_literalKeys.clear();
    m_series.clear();
    m_fs.reset();
    QString path = nameOrPath;
    if (!path.endsWith(QLatin1String(".json")))
        path = profileDir() + QLatin1Char('/') + nameOrPath + QStringLiteral(".json");
    if (!loadFile(path, 0, error))
        return false;
    m_name = QFileInfo(path).completeBaseName();
    return true;
}

bool TrackerModel::loadFile(const QString &path, int depth, QString *error)
{
    // Depths 0 to 4 are allowed, so a chain may have five files. This also ends a profile that
    // names itself as its base, directly or in a circle.
    if (depth > 4) {
        setError(error, QStringLiteral("Profile bases nest too deep: %1").arg(path));
        return false;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        setError(error, QStringLiteral("Cannot open profile %1: %2").arg(path, file.errorString()));
        return false;
    }
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &parseError);
    if (!doc.isObject()) {
        setError(error, QStringLiteral("Profile %1 is not a JSON object: %2")
                            .arg(path, parseError.errorString()));
        return false;
    }
    const QJsonObject root = doc.object();

    const QString base = root.value(QLatin1String("base")).toString();
    if (!base.isEmpty()) {
        // The base is looked up beside the profile that names it, not in profileDir(), so a
        // profile loaded by path needs its base in the same folder.
        const QString basePath = QFileInfo(path).absolutePath() + QLatin1Char('/') + base
                                 + QStringLiteral(".json");
        // The base has to load before the rest of this profile is applied: its state values are
        // then overwritten key by key, and its rules are already in m_rules when this profile's
        // are put in front.
        if (!loadFile(basePath, depth + 1, error))
            return false;
    }

    // A profile that leaves "series" out inherits the base's list; one that has it replaces the
    // list as a whole, and an empty array clears it.
    if (root.contains(QLatin1String("series"))) {
        m_series.clear();
        for (const QJsonValue &v : root.value(QLatin1String("series")).toArray())
            m_series.append(v.toInt());
    }

    const QJsonObject state = root.value(QLatin1String("state")).toObject();
    // Going through QVariant turns numbers and booleans into text, such as 5 into "5". The values
    // are inserted directly and not with setParameter(), which would mark them literal and stop
    // the expansion of keys inside them.
    for (auto it = state.begin(); it != state.end(); ++it)
        m_state.insert(it.key(), it.value().toVariant().toString());

    // A profile's own rules come before those of its base, so it can override them.
    QList<Rule> own;
    const QJsonArray rules = root.value(QLatin1String("rules")).toArray();
    for (int i = 0; i < rules.size(); ++i) {
        const QJsonObject r = rules.at(i).toObject();
        Rule rule;
        rule.pattern = commandPattern(r.value(QLatin1String("match")).toString());
        if (!rule.pattern.isValid() || r.value(QLatin1String("match")).toString().isEmpty()) {
            setError(error, QStringLiteral("Profile %1, rule %2: bad pattern: %3")
                                .arg(path).arg(i).arg(rule.pattern.errorString()));
            return false;
        }
        rule.answer = r.value(QLatin1String("answer")).toString();
        const QJsonObject sets = r.value(QLatin1String("set")).toObject();
        // Unlike state values, these must be JSON strings: toString() on a number gives empty
        // text.
        for (auto it = sets.begin(); it != sets.end(); ++it)
            rule.sets.append(qMakePair(it.key(), it.value().toString()));
        for (const QJsonValue &v : r.value(QLatin1String("require")).toArray())
            rule.require.append(v.toString());
        if (!rule.require.isEmpty() && rule.require.size() != 2) {
            setError(error, QStringLiteral("Profile %1, rule %2: require needs two texts").arg(path).arg(i));
            return false;
        }
        rule.hasOtherwise = r.contains(QLatin1String("otherwise"));
        rule.otherwise = r.value(QLatin1String("otherwise")).toString();
        rule.series = r.value(QLatin1String("series")).toInt(0);
        rule.list = r.value(QLatin1String("list")).toBool(false);
        own.append(rule);
    }
    m_rules = own + m_rules;
    return true;
}

void TrackerModel::prependRule(const QString &commandRegex, const QString &answerTemplate)
{
    Rule rule;
    rule.pattern = commandPattern(commandRegex);
    rule.answer = answerTemplate;
    if (!rule.pattern.isValid())
        qWarning().noquote() << "Simulated tracker: bad command pattern" << commandRegex << rule.pattern.errorString();
    // The rule added last is tried first, so a test can replace its own earlier rule.
    m_extraRules.prepend(rule);
}

QString TrackerModel::expand(const QString &text, const QRegularExpressionMatch &m) const
{
    // One pass: captured text is inserted as it is, so a command carrying "{key}"
    // never reads the state; inside braces the captures build the key ("{gprs_\1.apn}").
    const auto withCaptures = [&m](const QString &t) {
        QString r;
        for (int i = 0; i < t.size(); ++i) {
            if (t.at(i) == QLatin1Char('\\') && i + 1 < t.size() && t.at(i + 1).isDigit()) {
                // One digit is read, so "\12" is capture 1 followed by "2", and "\0" is the whole
                // command. A capture that does not exist or took no part in the match adds
                // nothing.
                r += m.captured(t.at(i + 1).digitValue());
                ++i;
            } else {
                r += t.at(i);
            }
        }
        return r;
    };
    QString out;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\\') && i + 1 < text.size() && text.at(i + 1).isDigit()) {
            out += m.captured(text.at(i + 1).digitValue());
            ++i;
            continue;
        }
        const int close = c == QLatin1Char('{') ? text.indexOf(QLatin1Char('}'), i) : -1;
        if (close < 0) {
            out += c;
            continue;
        }
        // Captures are filled in before the lookup: if capture 1 is "2", "{gprs_\1.apn}" becomes
        // "{gprs_2.apn}", and expandKeys() finds the value of gprs_2.apn.
        out += expandKeys(QLatin1Char('{') + withCaptures(text.mid(i + 1, close - i - 1)) + QLatin1Char('}'), 0);
        i = close;
    }
    return out;
}

// Replaces each "{key}" by its state value. Values from the profile are expanded in turn down to
// depth 4, where they are inserted as they stand, so a value that names its own key cannot recurse
// for ever. The two clock keys are tested before the state, so a state entry with the same name is
// not used.
QString TrackerModel::expandKeys(const QString &text, int depth) const
{
    QString out;
    int pos = 0;
    while (pos < text.size()) {
        const int open = text.indexOf(QLatin1Char('{'), pos);
        const int close = open < 0 ? -1 : text.indexOf(QLatin1Char('}'), open);
        if (open < 0 || close < 0) {
            out += text.midRef(pos);
            break;
        }
        out += text.midRef(pos, open - pos);
        const QString key = text.mid(open + 1, close - open - 1);
        if (key == QLatin1String("now.time"))
            out += QTime::currentTime().toString(QStringLiteral("hh:mm:ss"));
        else if (key == QLatin1String("now.date"))
            out += QDate::currentDate().toString(QStringLiteral("dd.MM.yy"));
        else if (m_state.contains(key))
            // Profile values may themselves name keys (a status line naming {version});
            // values written by commands are taken as they are.
            out += depth < 4 && !m_literalKeys.contains(key) ? expandKeys(m_state.value(key), depth + 1)
                                                               : m_state.value(key);
        else
            out += text.midRef(open, close - open + 1); // not a key: kept as written
        pos = close + 1;
    }
    return out;
}

// The first rule whose pattern matches ends the search, even if its series is missing or its
// requirement fails. The return value says whether a rule took the command, which an empty answer
// cannot tell, since that stands for silence.
bool TrackerModel::applyRules(const QList<Rule> &rules, const QString &command, QString *answer)
{
    for (const Rule &rule : rules) {
        const QRegularExpressionMatch m = rule.pattern.match(command);
        if (!m.hasMatch())
            continue;
        if (rule.series != 0 && !m_series.contains(rule.series)) {
            *answer = notSupported();
            return true;
        }
        if (rule.require.size() == 2 && expand(rule.require.at(0), m) != expand(rule.require.at(1), m)) {
            *answer = rule.hasOtherwise ? expand(rule.otherwise, m) : QString();
            return true;
        }
        // Values are expanded before any is stored, so one set command sees the old state.
        QList<QPair<QString, QString>> updates;
        for (const auto &s : rule.sets) {
            QString value = expand(s.second, m);
            if (rule.list) {
                // "1,2,," and "1,2" are the same two fields to the tracker.
                while (value.endsWith(QLatin1Char(',')))
                    value.chop(1);
            }
            updates.append(qMakePair(expand(s.first, m), value));
        }
        // With the old values already read, a rule that sets a to "{b}" and b to "{a}" swaps the
        // two. The answer is expanded after this loop, so it shows the new values.
        for (const auto &u : updates)
            setParameter(u.first, u.second);
        *answer = expand(rule.answer, m);
        return true;
    }
    return false;
}

QString TrackerModel::answer(const QString &command)
{
    QString out;
    // A test rule that matches a file command keeps it from the file system altogether, so neither
    // the login nor the chunk counter changes.
    if (applyRules(m_extraRules, command, &out))
        return out;
    // This comes before the profile rules, so a profile rule for a file command is not reached.
    // The access code is read as stored, without expanding keys in it; if the state has no
    // "fs_code" it is empty and every login is refused.
    if (TrackerFileSystem::isFileCommand(command))
        return m_fs.answer(command, m_state.value(QStringLiteral("fs_code")));
    if (applyRules(m_rules, command, &out))
        return out;
    return notSupported();
}
