#include "progressdisplay.h"

#include <QProgressBar>

namespace ProgressDisplay {

void setValue(QProgressBar *bar, int value)
{
    if (!bar || bar->value() == value)
        return;
    // With updates held, setValue() skips its repaint(); enabling them again
    // schedules the paint the bar needs.
    if (!bar->updatesEnabled()) {
        bar->setValue(value);
        return;
    }
    bar->setUpdatesEnabled(false);
    bar->setValue(value);
    bar->setUpdatesEnabled(true);
}

} // namespace ProgressDisplay
