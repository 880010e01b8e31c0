#pragma once

// Millimetres to points.
constexpr double pointsPerMm = 2.8346457;

// The page geometry a layout run works with. Settings and placeholder
// arguments give millimetres, rows and drawing use points; every length of a
// run is multiplied by the zoom. A rows array keeps the geometry it was laid
// out with, so drawing never depends on the settings of the moment.
struct FormGeometry {
    double zoom = 1.0;
    double paperWidth = 595.0, paperHeight = 842.0;  // points, unzoomed
    double borderLeft = 16, borderRight = 16, borderTop = 5, borderBottom = 20;  // mm
    double columnsPerInch = 12.0;  // "SpaltenZoll"
    double linesPerInch = 6.0;     // "LinesZoll"

    // Points between columns of the 128-column grid.
    double columnPitch() const { return 72.0 * zoom / columnsPerInch; }
    // Height of a row without items.
    double linePitch() const { return 72.0 * zoom / linesPerInch; }
    double leftBorderPoints() const { return borderLeft * pointsPerMm * zoom; }
    double topBorderPoints() const { return borderTop * pointsPerMm * zoom; }
    // Width of a rule: the paper between the side borders.
    double ruleWidth() const { return (paperWidth - (borderLeft + borderRight) * pointsPerMm) * zoom; }
    double pageWidth() const { return paperWidth * zoom; }
    double pageHeight() const { return paperHeight * zoom; }
    friend bool operator==(const FormGeometry&, const FormGeometry&) = default;
};

// "LinesZoll" and "SpaltenZoll" below 1 (or not a number) would make a pitch
// endless or the grid useless: such values read as their defaults, small ones as 1.
double boundedLinesPerInch(double v);
double boundedColumnsPerInch(double v);

// The geometry of the global state and the run's layout fields now.
FormGeometry currentFormGeometry();
