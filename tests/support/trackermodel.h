#pragma once

#include "trackerfilesystem.h"

#include <QList>
#include <QMap>
#include <QPair>
#include <QRegularExpression>
#include <QSet>
#include <QString>
#include <QStringList>

// The command side of the simulated tracker, without any I/O: a list of rules
// (command pattern -> answer template) and the configuration state that the
// templates read and the set commands write. Loaded from a JSON profile.
//
// Rule fields (see profiles/base.json):
//   match    regular expression for the whole command line (case ignored)
//   answer   answer template; "\1".."\9" are the captures, "{key}" a state value,
//            "\n" separates answer lines; an empty answer sends nothing
//   set      { "key template": "value template" } applied before the answer
//   require  [ "left template", "right template" ]: the rule's set and answer
//            apply only when both expand to the same text ...
//   otherwise ... else this answer is sent and nothing is set
//   series   1 or 2: the configuration series the rule belongs to; a profile
//            without that series answers "Not supported!"
//   list     true: the values it sets are comma lists of fields, stored without
//            trailing empty fields (the tracker keeps fields, not the text sent)
// Rules added by tests come first, then the file commands, then the profile's rules.
class TrackerModel
{
public:
    struct Rule {
        QRegularExpression pattern;
        QString answer;
        QList<QPair<QString, QString>> sets;
        QStringList require;
        QString otherwise;
        bool hasOtherwise = false;
        int series = 0;
        bool list = false;
    };

    static QString notSupported() { return QStringLiteral("Not supported!"); }

    // Loads a profile by name from the profile folder, or a .json path.
    // A profile may name a "base" profile whose rules and state it extends.
    bool load(const QString &nameOrPath, QString *error = nullptr);
    static QString profileDir();

    // The answer text to one command line (without CR LF); lines separated by "\n".
    // An empty text means: no answer. State changes of set commands are applied.
    QString answer(const QString &command);

    void prependRule(const QString &commandRegex, const QString &answerTemplate);

    QString parameter(const QString &key) const { return m_state.value(key); }
    // Values set here (and by set commands) are literal text, never expanded further.
    void setParameter(const QString &key, const QString &value)
    {
        m_state.insert(key, value);
        m_literalKeys.insert(key);
    }
    QMap<QString, QString> state() const { return m_state; }
    QString name() const { return m_name; }
    QList<int> series() const { return m_series; }
    int ruleCount() const { return m_rules.size(); }
    // File commands (RdDir, WrFile, ...) go here; its access code is the state key "fs_code".
    TrackerFileSystem &fileSystem() { return m_fs; }

private:
    bool loadFile(const QString &path, int depth, QString *error);
    bool applyRules(const QList<Rule> &rules, const QString &command, QString *answer);
    QString expand(const QString &text, const QRegularExpressionMatch &m) const;
    QString expandKeys(const QString &text, int depth) const;

    QString m_name;
    QList<Rule> m_rules;       // earlier rules win
    QList<Rule> m_extraRules;  // added by tests, before every profile rule
    QMap<QString, QString> m_state;
    QSet<QString> m_literalKeys;
    QList<int> m_series;
    TrackerFileSystem m_fs;
};
