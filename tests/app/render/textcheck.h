#pragma once
// Checks of what a person sees of a widget tree: texts wider than the widget
// shows them, texts not in the program's font, and Russian left on an English
// screen. Each finding is one line naming the widget, so a failure says what
// to mend. Only widgets shown within `root` count (a page that is not the
// current one of its stack is skipped).
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOption>
#include <QTabWidget>
#include <QTextDocument>
#include <QWidget>

namespace TextCheck {

inline bool hasCyrillic(const QString &text)
{
    for (const QChar ch : text) {
        if (ch.unicode() >= 0x0400 && ch.unicode() <= 0x04FF)
            return true;
    }
    return false;
}

// A button's text as drawn: "&&" shows "&", a single "&" marks the shortcut.
inline QString shownButtonText(QString text)
{
    text.replace(QLatin1String("&&"), QString(QChar(0xE000)));
    text.remove(QLatin1Char('&'));
    text.replace(QChar(0xE000), QLatin1Char('&'));
    return text;
}

// What a label shows as text: rich text without its markup, and nothing for
// a picture alone (a logo with a link).
inline QString shownText(const QLabel *label)
{
    if (!label->pixmap(Qt::ReturnByValue).isNull())
        return QString();
    const bool rich = label->textFormat() == Qt::RichText
                      || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()));
    if (!rich)
        return label->text();
    QTextDocument doc;
    doc.setHtml(label->text());
    return doc.toPlainText().remove(QChar::ObjectReplacementCharacter).trimmed();
}

// The widget's name with that of its nearest named parent, e.g. "serverBox_0/port0_line".
inline QString where(const QWidget *w)
{
    const QString name =
        w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
    for (const QWidget *p = w->parentWidget(); p && !p->isWindow(); p = p->parentWidget()) {
        if (!p->objectName().isEmpty() && !p->objectName().startsWith(QLatin1String("qt_")))
            return p->objectName() + QLatin1Char('/') + name;
    }
    return name;
}

inline QString cut(const QWidget *w, const QString &text, int needed, int shown)
{
    return QStringLiteral("%1: \"%2\" needs %3 px, shows %4").arg(where(w), text).arg(needed).arg(shown);
}

// `root` and every widget below it that is shown within it.
inline QList<QWidget *> shownWidgets(QWidget *root)
{
    QList<QWidget *> shown{root};
    for (QWidget *w : root->findChildren<QWidget *>()) {
        if (w->isVisibleTo(root))
            shown << w;
    }
    return shown;
}

// Texts wider (or, wrapped, taller) than the widget shows them.
inline QStringList cutOffTexts(QWidget *root)
{
    QStringList found;
    for (QWidget *w : shownWidgets(root)) {
        w->ensurePolished();
        const QFontMetrics fm(w->font());
        if (auto *label = qobject_cast<QLabel *>(w)) {
            if (shownText(label).isEmpty())
                continue;
            if (label->wordWrap()) {
                const int needed = label->heightForWidth(label->width());
                if (needed > label->height())
                    found << cut(w, label->text(), needed, label->height()) + QStringLiteral(" high");
            } else if (label->sizeHint().width() > label->width()) {
                found << cut(w, label->text(), label->sizeHint().width(), label->width());
            }
        } else if (qobject_cast<QCheckBox *>(w) || qobject_cast<QRadioButton *>(w)) {
            auto *box = static_cast<QAbstractButton *>(w);
            if (box->text().isEmpty())
                continue;
            QStyleOptionButton opt;
            opt.initFrom(box);
            opt.text = box->text();
            const QStyle::SubElement contents =
                qobject_cast<QCheckBox *>(w) ? QStyle::SE_CheckBoxContents : QStyle::SE_RadioButtonContents;
            const int shown = box->style()->subElementRect(contents, &opt, box).width();
            const int needed = fm.horizontalAdvance(shownButtonText(box->text()));
            if (needed > shown)
                found << cut(w, box->text(), needed, shown);
        } else if (auto *button = qobject_cast<QPushButton *>(w)) {
            if (button->text().isEmpty())
                continue;
            QStyleOptionButton opt;
            opt.initFrom(button);
            opt.text = button->text();
            opt.icon = button->icon();
            opt.iconSize = button->iconSize();
            const int shown = button->style()->subElementRect(QStyle::SE_PushButtonContents, &opt, button).width();
            int needed = fm.horizontalAdvance(shownButtonText(button->text()));
            if (!button->icon().isNull())
                needed += button->iconSize().width() + 4;
            if (needed > shown)
                found << cut(w, button->text(), needed, shown);
        } else if (auto *combo = qobject_cast<QComboBox *>(w)) {
            if (combo->isEditable())
                continue;   // the user's own text (command history)
            // A style sheet without padding leaves the entry's text to the
            // desktop style, whose field can be narrower: the text must fit both.
            QStyleOptionComboBox opt;
            opt.initFrom(combo);
            opt.frame = combo->hasFrame();
            opt.iconSize = combo->iconSize();
            int shown = 0;
            for (QStyle *style : {combo->style(), QApplication::style()}) {
                const int field = style->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, combo)
                                      .adjusted(1, 0, -1, 0)
                                      .width();
                shown = shown ? qMin(shown, field) : field;
            }
            for (int i = 0; i < combo->count(); ++i) {
                int needed = fm.horizontalAdvance(combo->itemText(i));
                if (!combo->itemIcon(i).isNull())
                    needed += combo->iconSize().width() + 4;
                if (needed > shown)
                    found << cut(w, combo->itemText(i), needed, shown);
            }
        } else if (auto *group = qobject_cast<QGroupBox *>(w)) {
            const int needed = fm.horizontalAdvance(group->title());
            if (!group->title().isEmpty() && needed > group->width())
                found << cut(w, group->title(), needed, group->width());
        }
    }
    return found;
}

// Texts in another font than the program's own.
inline QStringList foreignFonts(QWidget *root, const QString &family = QStringLiteral("PT Sans"))
{
    QStringList found;
    for (QWidget *w : shownWidgets(root)) {
        QString text;
        if (auto *label = qobject_cast<QLabel *>(w))
            text = shownText(label);
        else if (auto *button = qobject_cast<QAbstractButton *>(w))
            text = button->text();
        else if (auto *combo = qobject_cast<QComboBox *>(w))
            text = combo->currentText();
        else if (auto *group = qobject_cast<QGroupBox *>(w))
            text = group->title();
        if (text.isEmpty())
            continue;
        w->ensurePolished();
        if (w->font().family() != family)
            found << QStringLiteral("%1: \"%2\" in %3").arg(where(w), text, w->font().family());
    }
    return found;
}

// Russian texts and tool tips: on an English screen none may be left but
// those in `kept` (a language's own name, say).
inline QStringList russianTexts(QWidget *root, const QStringList &kept = {})
{
    QStringList found;
    auto check = [&found, &kept](const QWidget *w, const char *what, const QString &text) {
        if (hasCyrillic(text) && !kept.contains(text))
            found << QStringLiteral("%1 %2: \"%3\"").arg(where(w), QLatin1String(what), text);
    };
    for (QWidget *w : shownWidgets(root)) {
        if (w->isWindow())
            check(w, "title", w->windowTitle());
        check(w, "tool tip", w->toolTip());
        if (auto *label = qobject_cast<QLabel *>(w))
            check(w, "text", shownText(label));
        else if (auto *button = qobject_cast<QAbstractButton *>(w))
            check(w, "text", button->text());
        else if (auto *group = qobject_cast<QGroupBox *>(w))
            check(w, "title", group->title());
        if (auto *combo = qobject_cast<QComboBox *>(w)) {
            for (int i = 0; i < combo->count(); ++i)
                check(w, "entry", combo->itemText(i));
        } else if (auto *tabs = qobject_cast<QTabWidget *>(w)) {
            for (int i = 0; i < tabs->count(); ++i)
                check(w, "tab", tabs->tabText(i));
        } else if (auto *list = qobject_cast<QListWidget *>(w)) {
            for (int i = 0; i < list->count(); ++i) {
                if (!list->item(i)->isHidden())
                    check(w, "row", list->item(i)->text());
            }
        }
    }
    return found;
}

} // namespace TextCheck
