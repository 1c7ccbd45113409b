#pragma once

class QProgressBar;

namespace ProgressDisplay {

// Sets the bar's value as QProgressBar::setValue does, but leaves the paint to
// the event loop instead of repainting at once: the link reports progress from
// inside its answer handling, where an immediate repaint of the bar (and of
// everything behind it) would hold back the next command.
void setValue(QProgressBar *bar, int value);

} // namespace ProgressDisplay
