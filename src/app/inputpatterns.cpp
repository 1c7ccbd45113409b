#include "inputpatterns.h"

#include "config/parametertable.h"

namespace InputPatterns {

const char *const name = "[_A-Za-z\\d]+";
const char *const digits = "[\\d]+";
const char *const decimal = "(?=.+)(?:[1-9]\\d*|0)?(?:\\.\\d+)?";

QVector<Field> validatedFields()
{
    // A configuration value is typed by its row's rule: what the form takes
    // is what a file or the tracker may hold.
    QVector<Field> fields;
    for (const ParameterTable::Group &g : ParameterTable::groups()) {
        for (int instance = 0; instance < (g.twoInstances ? 2 : 1); ++instance) {
            for (const ParameterTable::Attribute &a : g.fields) {
                if (!a.widget.isEmpty() && !a.pattern.isEmpty())
                    fields.append({g.widgetOf(a, instance), a.pattern});
            }
        }
    }
    // Fields that are not configuration values.
    for (const char *line : {"passLine", "volTank1Line", "volTank2Line", "calibrationTank1VolLine",
                             "calibrationTank1StepsLine", "calibrationTank2VolLine", "calibrationTank2StepsLine",
                             "autoContinuationTimeLine"})
        fields.append({QLatin1String(line), QLatin1String(digits)});
    return fields;
}

QString volumeHint(int position)
{
    return QString::number(position);
}

QString micGainHint(int position)
{
    return QString::number(position * 1.5, 'g', 6) + QStringLiteral("dB");
}

} // namespace InputPatterns
