/*
 * Builds a layout run's geometry from the global paper size, the run's borders and the pitch
 * settings, replacing unusable values by defaults.
 */
#include "forms/geometry/FormGeometry.h"

#include "core/access/PrefAccess.h"
#include "core/state/Globals.h"

#include <cmath>

namespace {
// NaN, infinity, 0 and negatives give def, while 0.4 is raised to 1, so columnPitch and linePitch
// never divide by less than 1.
double bounded(double v, double def)
{
    if (!std::isfinite(v) || v <= 0) return def;
    return std::max(v, 1.0);
}
} // namespace

double boundedLinesPerInch(double v) { return bounded(v, 6.0); }
double boundedColumnsPerInch(double v) { return bounded(v, 12.0); }

FormGeometry currentFormGeometry()
{
    FormGeometry geo;
    geo.zoom = tavo.formZoom > 0 && std::isfinite(tavo.formZoom) ? tavo.formZoom : 1.0;
    // Without a paper size the struct's 595 by 842 points stay.
    if (g.paperWidth > 0) geo.paperWidth = g.paperWidth;
    if (g.paperHeight > 0) geo.paperHeight = g.paperHeight;
    geo.borderLeft = tavo.borderLeft;
    geo.borderRight = tavo.borderRight;
    geo.borderTop = tavo.borderTop;
    geo.borderBottom = tavo.borderBottom;
    geo.linesPerInch = boundedLinesPerInch(tavo.linesZoll);
    geo.columnsPerInch = boundedColumnsPerInch(prefDouble(KEY("SpaltenZoll"), 12.0));
    return geo;
}
