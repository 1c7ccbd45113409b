#pragma once
#include <QString>
#include <QStringList>

class QWidget;

// What the person sees for a configuration value: the page of the form and
// the caption beside the field, in place of the configuration's own names.
namespace FieldNames {

// The object name of the form's field of a value: the attribute's own, else
// the one that stands for its group; empty when the form has none.
QString fieldName(const QString &tag, const QString &attribute = QString());

// "page: caption" for the value `attribute` of the group `tag`; for the group
// as a whole (or an attribute the form has no field for) the title of the box
// around its fields, else its field's caption. `field` is the form's widget
// named by fieldName() and `page` the index of its page in the window's page
// stack and navigation list (-1: none). The tag itself without a field.
QString shown(const QWidget *window, const QWidget *field, int page, const QString &tag,
              const QString &attribute = QString());

// The groups of `tags` as the person knows them (ParameterTable::shownName),
// each in quotes, in one line: the boxes that tell which groups something
// befell.
QString quotedGroups(const QStringList &tags);

} // namespace FieldNames
