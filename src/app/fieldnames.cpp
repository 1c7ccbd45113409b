#include "fieldnames.h"

#include "config/parametertable.h"

#include <QAbstractButton>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QTextDocument>
#include <QTextDocumentFragment>

namespace FieldNames {
namespace {

QString cleaned(QString text)
{
    if (Qt::mightBeRichText(text))
        text = QTextDocumentFragment::fromHtml(text).toPlainText();
    text.remove(QLatin1Char('&'));
    text = text.simplified();
    while (text.endsWith(QLatin1Char(':')) || text.endsWith(QLatin1Char('*')))
        text.chop(1);
    return text.trimmed();
}

// The label a layout puts beside the field, if any.
QString labelBeside(const QWidget *field)
{
    const QWidget *parent = field->parentWidget();
    if (!parent)
        return QString();
    for (const QLabel *label : parent->findChildren<QLabel *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (label->buddy() == field)
            return label->text();
    }
    if (auto *form = qobject_cast<QFormLayout *>(parent->layout())) {
        if (auto *label = qobject_cast<QLabel *>(form->labelForField(const_cast<QWidget *>(field))))
            return label->text();
    }
    // The form places its widgets by position: the caption is the label on
    // the field's line that ends nearest before it.
    const QRect place = field->geometry();
    const QLabel *nearest = nullptr;
    for (const QLabel *label : parent->findChildren<QLabel *>(QString(), Qt::FindDirectChildrenOnly)) {
        const QRect r = label->geometry();
        if (label->text().isEmpty() || r.right() > place.left() || qAbs(r.center().y() - place.center().y()) > 8)
            continue;
        if (!nearest || r.right() > nearest->geometry().right())
            nearest = label;
    }
    if (nearest)
        return nearest->text();
    // Else the label standing just above it (the voice sliders').
    for (const QLabel *label : parent->findChildren<QLabel *>(QString(), Qt::FindDirectChildrenOnly)) {
        const QRect r = label->geometry();
        if (label->text().isEmpty() || r.bottom() > place.top() || place.top() - r.bottom() > 12
            || r.right() < place.left() || r.left() > place.right())
            continue;
        if (!nearest || r.bottom() > nearest->geometry().bottom())
            nearest = label;
    }
    if (nearest)
        return nearest->text();
    if (auto *grid = qobject_cast<QGridLayout *>(parent->layout())) {
        const int at = grid->indexOf(const_cast<QWidget *>(field));
        int row = 0, column = 0, rows = 0, columns = 0;
        if (at >= 0) {
            grid->getItemPosition(at, &row, &column, &rows, &columns);
            for (int c = column - 1; c >= 0; --c) {
                QLayoutItem *item = grid->itemAtPosition(row, c);
                if (auto *label = item ? qobject_cast<QLabel *>(item->widget()) : nullptr) {
                    if (!label->text().isEmpty())
                        return label->text();
                }
            }
        }
    }
    return QString();
}

QString groupTitle(const QWidget *field)
{
    for (const QWidget *w = field->parentWidget(); w; w = w->parentWidget()) {
        if (auto *box = qobject_cast<const QGroupBox *>(w))
            return cleaned(box->title());
    }
    return QString();
}

QString caption(const QWidget *field)
{
    QString text = labelBeside(field);
    if (text.isEmpty()) {
        if (auto *button = qobject_cast<const QAbstractButton *>(field))
            text = button->text();
    }
    for (const QWidget *w = field; text.isEmpty() && w; w = w->parentWidget()) {
        if (auto *box = qobject_cast<const QGroupBox *>(w))
            text = box->title();
    }
    return cleaned(text);
}

QString pageTitle(const QWidget *window, int page)
{
    auto *menu = window ? window->findChild<QListWidget *>(QStringLiteral("terminalMenu")) : nullptr;
    return menu && menu->item(page) ? cleaned(menu->item(page)->text()) : QString();
}

} // namespace

// The table's widget of the attribute, else the one that stands for its group.
QString fieldName(const QString &tag, const QString &attribute)
{
    const QString own = attribute.isEmpty() ? QString() : ParameterTable::widgetFor(tag, attribute);
    return own.isEmpty() ? ParameterTable::groupWidgetFor(tag) : own;
}

QString shown(const QWidget *window, const QWidget *field, int page, const QString &tag, const QString &attribute)
{
    if (!field)
        return tag;
    const QString where = pageTitle(window, page);
    // A group as a whole goes by the box around its fields, a value by its caption.
    QString what = attribute.isEmpty() ? groupTitle(field) : QString();
    if (what.isEmpty())
        what = caption(field);
    if (what.isEmpty())
        return where.isEmpty() ? tag : where;
    return where.isEmpty() ? what : where + QStringLiteral(": ") + what;
}

} // namespace FieldNames
