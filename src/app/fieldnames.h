#pragma once
#include <QString>

class QWidget;

// What the person sees for a configuration value: the page of the form and
// the caption beside the field, in place of the configuration's own names.
namespace FieldNames {

// "page: caption" for the value `attribute` of the group `tag`; for the group
// as a whole (or an attribute the form has no field for) the title of the box
// around its fields, else its first field's caption. The tag itself when the
// form has no field for it. `window` is the main window holding the form.
QString shown(const QWidget *window, const QString &tag, const QString &attribute = QString());

// The object name of the field shown() names for a value; empty when the form has none.
QString fieldName(const QString &tag, const QString &attribute = QString());

} // namespace FieldNames
