// Length units shared by documents, barcodes, scenes and printer jobs: millimetres, points,
// inches and printer dots. Each function keeps the order of its floating operations (written in
// its comment), since outputs and digests depend on the exact doubles.
#pragma once

namespace Orvane::Core {

inline constexpr double PointsPerInch = 72;
inline constexpr double MMPerInch = 25.4;
inline constexpr double MetresPerInch = 0.0254;
// 72 / 25.4 = 2.834645669291339.
inline constexpr double PointsPerMM = PointsPerInch / MMPerInch;
// 25.4 / 72 = 0.35277777777777775.
inline constexpr double MMPerPoint = MMPerInch / PointsPerInch;

// mm × (72 / 25.4).
constexpr double MMToPoints(double mm)
{
    return mm * PointsPerMM;
}

// points × 25.4 / 72, multiplication first.
constexpr double PointsToMM(double points)
{
    return points * MMPerInch / PointsPerInch;
}

// dpi / 72: printer dots (or pixels) per point.
constexpr double DotsPerPoint(double dpi)
{
    return dpi / PointsPerInch;
}

// points × dpi / 72, multiplication first.
constexpr double PointsToDots(double points, double dpi)
{
    return points * dpi / PointsPerInch;
}

// mm × dpi / 25.4, multiplication first.
constexpr double MMToDots(double mm, double dpi)
{
    return mm * dpi / MMPerInch;
}

// dots × 25.4 / dpi, multiplication first.
constexpr double DotsToMM(double dots, double dpi)
{
    return dots * MMPerInch / dpi;
}

// dpi / 0.0254: dots per metre, as PNG and BMP headers store densities.
constexpr double DotsPerMetre(double dpi)
{
    return dpi / MetresPerInch;
}

}
