// lunisolar_generator: computes the lunar months of 1873..2100 from the Sun and
// the Moon and writes calendar/lunisolar_table.inc. It is built with the rest
// but never run by the build: its output is checked in.
//
//   lunisolar_generator [OUT.inc]   write the table (stdout without OUT) and
//                                    report the checks on stderr
//   lunisolar_generator --check     the book's worked examples and published
//                                    new moons beside the computed ones
//
// Astronomy after Meeus, Astronomical Algorithms (2nd ed.):
//   - the Sun: VSOP87 truncated (Appendix III), FK5 correction, nutation (ch. 22),
//     aberration (ch. 25);
//   - the Moon: the ELP-2000/82 series of ch. 47, nutation added;
//   - a new moon: the instant the apparent longitudes are equal, a major solar
//     term: the instant the Sun's apparent longitude is a multiple of 30 degrees;
//   - TT - UT from the Espenak-Meeus polynomials; civil days in UTC+9.
// The new moons are checked against the independent series of ch. 49.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/civil_days.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kDeg = kPi / 180.0;
constexpr double kJ2000 = 2451545.0;
constexpr double kSynodicMonth = 29.530588861;
constexpr double kJstHours = 9.0;

constexpr int kFirstYear = 1873; // the first civil year the table covers
constexpr int kLastYear = 2100;

double Normalize360(double degrees) {
    degrees = std::fmod(degrees, 360.0);
    return degrees < 0 ? degrees + 360.0 : degrees;
}

// -180..180
double Normalize180(double degrees) {
    degrees = Normalize360(degrees);
    return degrees > 180.0 ? degrees - 360.0 : degrees;
}

// ---------------------------------------------------------------- civil days

using base::DaysFromCivil;

struct Civil {
    int Year, Month, Day;
};

Civil CivilFromDays(long days) {
    const base::CivilDate date = base::CivilFromDays(days);
    return {static_cast<int>(date.Year), date.Month, date.Day};
}

constexpr double kJdOfUnixEpoch = 2440587.5; // 1970-01-01 0h UT

double JdOfCivil(int y, int m, int d) {
    return kJdOfUnixEpoch + static_cast<double>(DaysFromCivil(y, m, d));
}

// ---------------------------------------------------------------- TT - UT

// Seconds; Espenak and Meeus, "Five Millennium Canon of Solar Eclipses" (2006).
double DeltaT(double year) {
    double t;
    if (year < 1860) { // not needed by the table, kept continuous for the search margins
        t = year - 1800;
        return 13.72 - 0.332447 * t + 0.0068612 * t * t + 0.0041116 * t * t * t -
               0.00037436 * std::pow(t, 4) + 0.0000121272 * std::pow(t, 5) -
               0.0000001699 * std::pow(t, 6) + 0.000000000875 * std::pow(t, 7);
    }
    if (year < 1900) {
        t = year - 1860;
        return 7.62 + 0.5737 * t - 0.251754 * t * t + 0.01680668 * t * t * t -
               0.0004473624 * std::pow(t, 4) + std::pow(t, 5) / 233174;
    }
    if (year < 1920) {
        t = year - 1900;
        return -2.79 + 1.494119 * t - 0.0598939 * t * t + 0.0061966 * t * t * t -
               0.000197 * std::pow(t, 4);
    }
    if (year < 1941) {
        t = year - 1920;
        return 21.20 + 0.84493 * t - 0.076100 * t * t + 0.0020936 * t * t * t;
    }
    if (year < 1961) {
        t = year - 1950;
        return 29.07 + 0.407 * t - t * t / 233 + t * t * t / 2547;
    }
    if (year < 1986) {
        t = year - 1975;
        return 45.45 + 1.067 * t - t * t / 260 - t * t * t / 718;
    }
    if (year < 2005) {
        t = year - 2000;
        return 63.86 + 0.3345 * t - 0.060374 * t * t + 0.0017275 * t * t * t +
               0.000651814 * std::pow(t, 4) + 0.00002373599 * std::pow(t, 5);
    }
    if (year < 2050) {
        t = year - 2000;
        return 62.92 + 0.32217 * t + 0.005589 * t * t;
    }
    if (year < 2150) {
        const double u = (year - 1820) / 100;
        return -20 + 32 * u * u - 0.5628 * (2150 - year);
    }
    const double u = (year - 1820) / 100;
    return -20 + 32 * u * u;
}

double DecimalYear(double jd) {
    return 2000.0 + (jd - kJ2000) / 365.25;
}

double UtOfTt(double jde) {
    // TT - UT changes by well under a second in a day: evaluating it at TT is exact enough.
    return jde - DeltaT(DecimalYear(jde)) / 86400.0;
}

// ---------------------------------------------------------------- nutation

struct NutationTerm {
    int D, M, Mp, F, Om;
    double Sin0, Sin1; // 0.0001 arcsecond, and its change per Julian century
};

// The terms of Meeus table 22.A down to 0.005".
constexpr NutationTerm kNutation[] = {
    {0, 0, 0, 0, 1, -171996, -174.2}, {-2, 0, 0, 2, 2, -13187, -1.6}, {0, 0, 0, 2, 2, -2274, -0.2},
    {0, 0, 0, 0, 2, 2062, 0.2},       {0, 1, 0, 0, 0, 1426, -3.4},    {0, 0, 1, 0, 0, 712, 0.1},
    {-2, 1, 0, 2, 2, -517, 1.2},      {0, 0, 0, 2, 1, -386, -0.4},    {0, 0, 1, 2, 2, -301, 0},
    {-2, -1, 0, 2, 2, 217, -0.5},     {-2, 0, 1, 0, 0, -158, 0},      {-2, 0, 0, 2, 1, 129, 0.1},
    {0, 0, -1, 2, 2, 123, 0},         {2, 0, 0, 0, 0, 63, 0},         {0, 0, 1, 0, 1, 63, 0.1},
    {2, 0, -1, 2, 2, -59, 0},         {0, 0, -1, 0, 1, -58, -0.1},    {0, 0, 1, 2, 1, -51, 0},
};

// Nutation in longitude, degrees; T in Julian centuries of TT from J2000.
double NutationInLongitude(double T) {
    const double D = 297.85036 + 445267.111480 * T - 0.0019142 * T * T + T * T * T / 189474;
    const double M = 357.52772 + 35999.050340 * T - 0.0001603 * T * T - T * T * T / 300000;
    const double Mp = 134.96298 + 477198.867398 * T + 0.0086972 * T * T + T * T * T / 56250;
    const double F = 93.27191 + 483202.017538 * T - 0.0036825 * T * T + T * T * T / 327270;
    const double Om = 125.04452 - 1934.136261 * T + 0.0020708 * T * T + T * T * T / 450000;
    double sum = 0;
    for (const NutationTerm &n : kNutation) {
        const double arg = n.D * D + n.M * M + n.Mp * Mp + n.F * F + n.Om * Om;
        sum += (n.Sin0 + n.Sin1 * T) * std::sin(arg * kDeg);
    }
    return sum * 0.0001 / 3600.0;
}

// ---------------------------------------------------------------- the Sun

struct VsopTerm {
    double A, B, C;
};

// Earth's heliocentric longitude, VSOP87D truncated (Meeus Appendix III), 1e-8 rad.
constexpr VsopTerm kL0[] = {
    {175347046, 0, 0},
    {3341656, 4.6692568, 6283.0758500},
    {34894, 4.62610, 12566.15170},
    {3497, 2.7441, 5753.3849},
    {3418, 2.8289, 3.5231},
    {3136, 3.6277, 77713.7715},
    {2676, 4.4181, 7860.4194},
    {2343, 6.1352, 3930.2097},
    {1324, 0.7425, 11506.7698},
    {1273, 2.0371, 529.6910},
    {1199, 1.1096, 1577.3435},
    {990, 5.233, 5884.927},
    {902, 2.045, 26.298},
    {857, 3.508, 398.149},
    {780, 1.179, 5223.694},
    {753, 2.533, 5507.553},
    {505, 4.583, 18849.228},
    {492, 4.205, 775.523},
    {357, 2.920, 0.067},
    {317, 5.849, 11790.629},
    {284, 1.899, 796.298},
    {271, 0.315, 10977.079},
    {243, 0.345, 5486.778},
    {206, 4.806, 2544.314},
    {205, 1.869, 5573.143},
    {202, 2.458, 6069.777},
    {156, 0.833, 213.299},
    {132, 3.411, 2942.463},
    {126, 1.083, 20.775},
    {115, 0.645, 0.980},
    {103, 0.636, 4694.003},
    {102, 0.976, 15720.839},
    {102, 4.267, 7.114},
    {99, 6.21, 2146.17},
    {98, 0.68, 155.42},
    {86, 5.98, 161000.69},
    {85, 1.30, 6275.96},
    {85, 3.67, 71430.70},
    {80, 1.81, 17260.15},
    {79, 3.04, 12036.46},
    {75, 1.76, 5088.63},
    {74, 3.50, 3154.69},
    {74, 4.68, 801.82},
    {70, 0.83, 9437.76},
    {62, 3.98, 8827.39},
    {61, 1.82, 7084.90},
    {57, 2.78, 6286.60},
    {56, 4.39, 14143.50},
    {56, 3.47, 6279.55},
    {52, 0.19, 12139.55},
    {52, 1.33, 1748.02},
    {51, 0.28, 5856.48},
    {49, 0.49, 1194.45},
    {41, 5.37, 8429.24},
    {41, 2.40, 19651.05},
    {39, 6.17, 10447.39},
    {37, 6.04, 10213.29},
    {37, 2.57, 1059.38},
    {36, 1.71, 2352.87},
    {36, 1.78, 6812.77},
    {33, 0.59, 17789.85},
    {30, 0.44, 83996.85},
    {30, 2.74, 1349.87},
    {25, 3.16, 4690.48},
};
constexpr VsopTerm kL1[] = {
    {628331966747, 0, 0},       {206059, 2.678235, 6283.075850},
    {4303, 2.6351, 12566.1517}, {425, 1.590, 3.523},
    {119, 5.796, 26.298},       {109, 2.966, 1577.344},
    {93, 2.59, 18849.23},       {72, 1.14, 529.69},
    {68, 1.87, 398.15},         {67, 4.41, 5507.55},
    {59, 2.89, 5223.69},        {56, 2.17, 155.42},
    {45, 0.40, 796.30},         {36, 0.47, 775.52},
    {29, 2.65, 7.11},           {21, 5.34, 0.98},
    {19, 1.85, 5486.78},        {19, 4.97, 213.30},
    {17, 2.99, 6275.96},        {16, 0.03, 2544.31},
    {16, 1.43, 2146.17},        {15, 1.21, 10977.08},
    {12, 2.83, 1748.02},        {12, 3.26, 5088.63},
    {12, 5.27, 1194.45},        {12, 2.08, 4694.00},
    {11, 0.77, 553.57},         {10, 1.30, 6286.60},
    {10, 4.24, 1349.87},        {9, 2.70, 242.73},
    {9, 5.64, 951.72},          {8, 5.30, 2352.87},
    {6, 2.65, 9437.76},         {6, 4.67, 4690.48},
};
constexpr VsopTerm kL2[] = {
    {52919, 0, 0},     {8720, 1.0721, 6283.0758}, {309, 0.867, 12566.152}, {27, 0.05, 3.52},
    {16, 5.19, 26.30}, {16, 3.68, 155.42},        {10, 0.76, 18849.23},    {9, 2.06, 77713.77},
    {7, 0.83, 775.52}, {5, 4.66, 1577.34},        {4, 1.03, 7.11},         {4, 3.44, 5573.14},
    {3, 5.14, 796.30}, {3, 6.05, 5507.55},        {3, 1.19, 242.73},       {3, 6.12, 529.69},
    {3, 0.31, 398.15}, {3, 2.28, 553.57},         {2, 4.38, 5223.69},      {2, 3.75, 0.98},
};
constexpr VsopTerm kL3[] = {
    {289, 5.844, 6283.076}, {35, 0, 0},          {17, 5.49, 12566.15}, {3, 5.20, 155.42},
    {1, 4.72, 3.52},        {1, 5.30, 18849.23}, {1, 5.97, 242.73},
};
constexpr VsopTerm kL4[] = {{114, 3.142, 0}, {8, 4.13, 6283.08}, {1, 3.84, 12566.15}};
constexpr VsopTerm kL5[] = {{1, 3.14, 0}};

// Earth's radius vector, the leading terms (only the aberration needs it), 1e-8 AU.
constexpr VsopTerm kR0[] = {
    {100013989, 0, 0},
    {1670700, 3.0984635, 6283.0758500},
    {13956, 3.05525, 12566.15170},
    {3084, 5.1985, 77713.7715},
    {1628, 1.1739, 5753.3849},
    {1576, 2.8469, 7860.4194},
    {925, 5.453, 11506.770},
    {542, 4.564, 3930.210},
    {472, 3.661, 5884.927},
};
constexpr VsopTerm kR1[] = {{103019, 1.107490, 6283.075850}, {1721, 1.0644, 12566.1517}};
constexpr VsopTerm kR2[] = {{4359, 5.7846, 6283.0758}, {124, 5.579, 12566.152}};

template <std::size_t N> double Series(const VsopTerm (&terms)[N], double tau) {
    double sum = 0;
    for (const VsopTerm &t : terms)
        sum += t.A * std::cos(t.B + t.C * tau);
    return sum;
}

// Apparent geocentric longitude of the Sun, degrees 0..360, at JDE (TT).
double SunApparentLongitude(double jde) {
    const double tau = (jde - kJ2000) / 365250.0; // Julian millennia
    const double T = tau * 10.0;
    const double L = (Series(kL0, tau) +
                      tau * (Series(kL1, tau) +
                             tau * (Series(kL2, tau) +
                                    tau * (Series(kL3, tau) +
                                           tau * (Series(kL4, tau) + tau * Series(kL5, tau)))))) /
                     1e8;
    const double R = (Series(kR0, tau) + tau * (Series(kR1, tau) + tau * Series(kR2, tau))) / 1e8;
    double theta = L / kDeg + 180.0; // geometric geocentric, VSOP87 frame
    theta += -0.09033 / 3600.0;      // to FK5
    theta += NutationInLongitude(T); // to the true equinox of date
    theta += -20.4898 / 3600.0 / R;  // annual aberration
    return Normalize360(theta);
}

// ---------------------------------------------------------------- the Moon

struct LunarTerm {
    int D, M, Mp, F;
    double L; // 1e-6 degree
};

// Meeus table 47.A, the longitude column.
constexpr LunarTerm kMoon[] = {
    {0, 0, 1, 0, 6288774}, {2, 0, -1, 0, 1274027}, {2, 0, 0, 0, 658314},  {0, 0, 2, 0, 213618},
    {0, 1, 0, 0, -185116}, {0, 0, 0, 2, -114332},  {2, 0, -2, 0, 58793},  {2, -1, -1, 0, 57066},
    {2, 0, 1, 0, 53322},   {2, -1, 0, 0, 45758},   {0, 1, -1, 0, -40923}, {1, 0, 0, 0, -34720},
    {0, 1, 1, 0, -30383},  {2, 0, 0, -2, 15327},   {0, 0, 1, 2, -12528},  {0, 0, 1, -2, 10980},
    {4, 0, -1, 0, 10675},  {0, 0, 3, 0, 10034},    {4, 0, -2, 0, 8548},   {2, 1, -1, 0, -7888},
    {2, 1, 0, 0, -6766},   {1, 0, -1, 0, -5163},   {1, 1, 0, 0, 4987},    {2, -1, 1, 0, 4036},
    {2, 0, 2, 0, 3994},    {4, 0, 0, 0, 3861},     {2, 0, -3, 0, 3665},   {0, 1, -2, 0, -2689},
    {2, 0, -1, 2, -2602},  {2, -1, -2, 0, 2390},   {1, 0, 1, 0, -2348},   {2, -2, 0, 0, 2236},
    {0, 1, 2, 0, -2120},   {0, 2, 0, 0, -2069},    {2, -2, -1, 0, 2048},  {2, 0, 1, -2, -1773},
    {2, 0, 0, 2, -1595},   {4, -1, -1, 0, 1215},   {0, 0, 2, 2, -1110},   {3, 0, -1, 0, -892},
    {2, 1, 1, 0, -810},    {4, -1, -2, 0, 759},    {0, 2, -1, 0, -713},   {2, 2, -1, 0, -700},
    {2, 1, -2, 0, 691},    {2, -1, 0, -2, 596},    {4, 0, 1, 0, 549},     {0, 0, 4, 0, 537},
    {4, -1, 0, 0, 520},    {1, 0, -2, 0, -487},    {2, 1, 0, -2, -399},   {0, 0, 2, -2, -381},
    {1, 1, 1, 0, 351},     {3, 0, -2, 0, -340},    {4, 0, -3, 0, 330},    {2, -1, 2, 0, 327},
    {0, 2, 1, 0, -323},    {1, 1, -1, 0, 299},     {2, 0, 3, 0, 294},
};

// Apparent geocentric longitude of the Moon, degrees 0..360, at JDE (TT).
double MoonApparentLongitude(double jde) {
    const double T = (jde - kJ2000) / 36525.0;
    const double T2 = T * T, T3 = T2 * T, T4 = T3 * T;
    const double Lp =
        218.3164477 + 481267.88123421 * T - 0.0015786 * T2 + T3 / 538841 - T4 / 65194000;
    const double D =
        297.8501921 + 445267.1114034 * T - 0.0018819 * T2 + T3 / 545868 - T4 / 113065000;
    const double M = 357.5291092 + 35999.0502909 * T - 0.0001536 * T2 + T3 / 24490000;
    const double Mp =
        134.9633964 + 477198.8675055 * T + 0.0087414 * T2 + T3 / 69699 - T4 / 14712000;
    const double F =
        93.2720950 + 483202.0175233 * T - 0.0036539 * T2 - T3 / 3526000 + T4 / 863310000;
    const double A1 = 119.75 + 131.849 * T;
    const double A2 = 53.09 + 479264.290 * T;
    const double E = 1 - 0.002516 * T - 0.0000074 * T2; // Earth's orbit's shrinking eccentricity
    double sum = 0;
    for (const LunarTerm &t : kMoon) {
        double a = t.L * std::sin((t.D * D + t.M * M + t.Mp * Mp + t.F * F) * kDeg);
        if (t.M == 1 || t.M == -1)
            a *= E;
        else if (t.M == 2 || t.M == -2)
            a *= E * E;
        sum += a;
    }
    sum +=
        3958 * std::sin(A1 * kDeg) + 1962 * std::sin((Lp - F) * kDeg) + 318 * std::sin(A2 * kDeg);
    return Normalize360(Lp + sum / 1e6 + NutationInLongitude(T));
}

// ---------------------------------------------------------------- instants

// The new moon nearest a first guess, JDE: Moon minus Sun solved for zero.
double SolveNewMoon(double guess) {
    double t = guess;
    for (int i = 0; i < 50; ++i) {
        const double gap = Normalize180(MoonApparentLongitude(t) - SunApparentLongitude(t));
        const double step = gap / 12.190749; // mean daily elongation, degrees
        t -= step;
        if (std::fabs(step) < 1e-9)
            break;
    }
    return t;
}

// The instant near the guess at which the Sun's apparent longitude is target.
double SolveSolarLongitude(double target, double guess) {
    double t = guess;
    for (int i = 0; i < 50; ++i) {
        const double step = Normalize180(target - SunApparentLongitude(t)) / 0.98564736;
        t += step;
        if (std::fabs(step) < 1e-9)
            break;
    }
    return t;
}

// The new moon of lunation k by Meeus ch. 49 (k = 0: 2000-01-06), JDE. An
// independent series used only to check the solved instants.
double MeeusPhaseNewMoon(double k) {
    const double T = k / 1236.85;
    const double T2 = T * T, T3 = T2 * T, T4 = T3 * T;
    double jde =
        2451550.09766 + kSynodicMonth * k + 0.00015437 * T2 - 0.000000150 * T3 + 0.00000000073 * T4;
    const double E = 1 - 0.002516 * T - 0.0000074 * T2;
    const double M = (2.5534 + 29.10535670 * k - 0.0000014 * T2 - 0.00000011 * T3) * kDeg;
    const double Mp =
        (201.5643 + 385.81693528 * k + 0.0107582 * T2 + 0.00001238 * T3 - 0.000000058 * T4) * kDeg;
    const double F =
        (160.7108 + 390.67050284 * k - 0.0016118 * T2 - 0.00000227 * T3 + 0.000000011 * T4) * kDeg;
    const double Om = (124.7746 - 1.56375588 * k + 0.0020672 * T2 + 0.00000215 * T3) * kDeg;
    jde += -0.40720 * std::sin(Mp) + 0.17241 * E * std::sin(M) + 0.01608 * std::sin(2 * Mp) +
           0.01039 * std::sin(2 * F) + 0.00739 * E * std::sin(Mp - M) -
           0.00514 * E * std::sin(Mp + M) + 0.00208 * E * E * std::sin(2 * M) -
           0.00111 * std::sin(Mp - 2 * F) - 0.00057 * std::sin(Mp + 2 * F) +
           0.00056 * E * std::sin(2 * Mp + M) - 0.00042 * std::sin(3 * Mp) +
           0.00042 * E * std::sin(M + 2 * F) + 0.00038 * E * std::sin(M - 2 * F) -
           0.00024 * E * std::sin(2 * Mp - M) - 0.00017 * std::sin(Om) -
           0.00007 * std::sin(Mp + 2 * M) + 0.00004 * std::sin(2 * Mp - 2 * F) +
           0.00004 * std::sin(3 * M) + 0.00003 * std::sin(Mp + M - 2 * F) +
           0.00003 * std::sin(2 * Mp + 2 * F) - 0.00003 * std::sin(Mp + M + 2 * F) +
           0.00003 * std::sin(Mp - M + 2 * F) - 0.00002 * std::sin(Mp - M - 2 * F) -
           0.00002 * std::sin(3 * Mp + M) + 0.00002 * std::sin(4 * Mp);
    struct Planetary {
        double A0, Ak, Coefficient;
    } const planetary[] = {
        {299.77, 0.107408, 0.000325},  {251.88, 0.016321, 0.000165}, {251.83, 26.651886, 0.000164},
        {349.42, 36.412478, 0.000126}, {84.66, 18.206239, 0.000110}, {141.74, 53.303771, 0.000062},
        {207.14, 2.453732, 0.000060},  {154.84, 7.306860, 0.000056}, {34.52, 27.261239, 0.000047},
        {207.19, 0.121824, 0.000042},  {291.34, 1.844379, 0.000040}, {161.72, 24.198154, 0.000037},
        {239.56, 25.513099, 0.000035}, {331.55, 3.592518, 0.000023},
    };
    for (std::size_t i = 0; i < std::size(planetary); ++i) {
        double a = planetary[i].A0 + planetary[i].Ak * k;
        if (i == 0)
            a -= 0.009173 * T2;
        jde += planetary[i].Coefficient * std::sin(a * kDeg);
    }
    return jde;
}

// ---------------------------------------------------------------- JST days

long JstDay(double jde) { // days since 1970-01-01 in UTC+9
    return static_cast<long>(std::floor(UtOfTt(jde) - kJdOfUnixEpoch + kJstHours / 24.0));
}

std::string JstText(double jde) {
    const double local = UtOfTt(jde) - kJdOfUnixEpoch + kJstHours / 24.0;
    const long day = static_cast<long>(std::floor(local));
    const Civil c = CivilFromDays(day);
    long seconds = std::lround((local - day) * 86400.0);
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02ld:%02ld:%02ld JST", c.Year, c.Month, c.Day,
                  seconds / 3600, seconds / 60 % 60, seconds % 60);
    return text;
}

std::string UtText(double jde) {
    const double ut = UtOfTt(jde) - kJdOfUnixEpoch;
    const long day = static_cast<long>(std::floor(ut));
    const Civil c = CivilFromDays(day);
    const long seconds = std::lround((ut - day) * 86400.0);
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02ld:%02ld:%02ld UT", c.Year, c.Month, c.Day,
                  seconds / 3600, seconds / 60 % 60, seconds % 60);
    return text;
}

// ---------------------------------------------------------------- months

struct Term {
    double Jde;
    int Month; // the lunar month this major term names: 11 for the winter solstice
};

struct LunarMonth {
    double NewMoon; // JDE
    long Start;     // JST day
    int Number = 0;
    bool Leap = false;
    std::vector<int> Terms; // lunar month numbers of the major terms inside
};

int MonthOfTerm(int longitude) {
    return (longitude / 30 + 1) % 12 + 1;
} // 0 -> 2, 270 -> 11

// Whether the months containing the equinoxes and the summer solstice carry
// the numbers 2, 5 and 8 under a numbering.
bool AnchorsHold(const std::vector<LunarMonth> &months, std::size_t first, std::size_t last,
                 const std::vector<int> &numbers) {
    for (std::size_t i = first; i < last; ++i)
        for (int term : months[i].Terms)
            if ((term == 2 || term == 5 || term == 8) && numbers[i - first] != term)
                return false;
    return true;
}

struct Report {
    std::vector<std::string> Notes;
};

// Numbers the months from the one holding a winter solstice (first) up to the
// one holding the next (last, exclusive).
void NumberSpan(std::vector<LunarMonth> &months, std::size_t first, std::size_t last,
                Report &report) {
    const std::size_t count = last - first;
    auto numbering = [&](std::size_t leap) { // leap: offset of the leap month, or count
        std::vector<int> numbers(count);
        int n = 11;
        for (std::size_t i = 0; i < count; ++i) {
            if (i != 0 && i != leap)
                n = n % 12 + 1;
            numbers[i] = n;
        }
        return numbers;
    };
    std::size_t leap = count;
    if (count == 13) {
        // The first month without a major term is leap, unless another one
        // keeps the equinox and solstice months at 2, 5 and 8.
        std::vector<std::size_t> candidates;
        for (std::size_t i = 1; i < count; ++i)
            if (months[first + i].Terms.empty())
                candidates.push_back(i);
        if (candidates.empty()) {
            std::fprintf(stderr, "no month without a major term in a 13-month year\n");
            std::exit(1);
        }
        leap = candidates.front();
        for (std::size_t c : candidates)
            if (AnchorsHold(months, first, last, numbering(c))) {
                leap = c;
                break;
            }
        if (leap != candidates.front())
            report.Notes.push_back("leap month moved to keep 2/5/8: " +
                                   JstText(months[first + leap].NewMoon));
    } else if (count != 12) {
        std::fprintf(stderr, "a year of %zu months\n", count);
        std::exit(1);
    }
    const std::vector<int> numbers = numbering(leap);
    if (!AnchorsHold(months, first, last, numbers)) {
        const Civil c = CivilFromDays(months[first].Start);
        char note[160];
        std::snprintf(note, sizeof note,
                      "the year from month 11 of %d/%d/%d breaks the rule that the equinox and "
                      "solstice months are 2, 5 and 8 (no numbering keeps it)",
                      c.Year, c.Month, c.Day);
        report.Notes.push_back(note);
    }
    for (std::size_t i = 0; i < count; ++i) {
        months[first + i].Number = numbers[i];
        months[first + i].Leap = i == leap;
    }
}

} // namespace

namespace {

// The worked examples of the book and new moons published by almanac offices,
// printed beside what this program computes.
int PrintChecks() {
    std::printf("Sun, 1992-10-13 0h TT (Meeus ex. 25.b: 199 54' 22\" within 0.3\"): %.6f\n",
                SunApparentLongitude(2448908.5));
    std::printf("Moon, 1992-04-12 0h TT (Meeus ex. 47.a: 133.167265): %.6f\n",
                MoonApparentLongitude(2448724.5));
    std::printf("ch. 49 new moon k = -283 (Meeus ex. 49.a: JDE 2443192.65118): %.5f\n",
                MeeusPhaseNewMoon(-283));
    struct Published {
        int Year, Month, Day;
        const char *Ut;
    } const published[] = {
        {1977, 2, 18, "03:37:42 TT (Meeus ex. 49.a)"},
        {1999, 8, 11, "11:08 UT"},
        {2000, 1, 6, "18:14 UT"},
        {2009, 7, 22, "02:35 UT"},
        {2012, 5, 20, "23:47 UT"},
        {2013, 6, 8, "15:56 UT"},
        {2017, 2, 26, "14:58 UT"},
        {2017, 8, 21, "18:30 UT"},
        {2020, 6, 21, "06:41 UT"},
        {2024, 4, 8, "18:21 UT"},
    };
    for (const Published &p : published) {
        const double guess = JdOfCivil(p.Year, p.Month, p.Day) + 0.5;
        const double jde = SolveNewMoon(guess);
        const long k = std::lround((guess - 2451550.09766) / kSynodicMonth);
        std::printf("new moon %04d-%02d-%02d published %s: solved %s = %s, ch. 49 %s\n", p.Year,
                    p.Month, p.Day, p.Ut, UtText(jde).c_str(), JstText(jde).c_str(),
                    UtText(MeeusPhaseNewMoon(static_cast<double>(k))).c_str());
    }
    return 0;
}

} // namespace

int main(int argc, char **argv) {
    if (argc > 1 && std::string(argv[1]) == "--check")
        return PrintChecks();
    // Guesses: the new moons from the mean lunation, the terms from the mean
    // motion of the Sun; both then solved.
    const double from = JdOfCivil(1872, 9, 1);
    const double to = JdOfCivil(2102, 3, 1);

    std::vector<LunarMonth> months;
    double worstPhaseGap = 0, sumPhaseGap = 0;
    std::string worstPhaseAt;
    const long firstK = std::lround(std::floor((from - 2451550.09766) / kSynodicMonth));
    for (long k = firstK;; ++k) {
        const double jde = SolveNewMoon(MeeusPhaseNewMoon(static_cast<double>(k)));
        if (jde > to)
            break;
        const double gap = std::fabs(jde - MeeusPhaseNewMoon(static_cast<double>(k))) * 86400.0;
        sumPhaseGap += gap;
        if (gap > worstPhaseGap) {
            worstPhaseGap = gap;
            worstPhaseAt = JstText(jde);
        }
        LunarMonth m;
        m.NewMoon = jde;
        m.Start = JstDay(jde);
        months.push_back(m);
    }

    std::vector<Term> terms;
    for (int year = 1872; year <= 2101; ++year) {
        for (int longitude = 0; longitude < 360; longitude += 30) {
            // The vernal equinox is near 20 March; the Sun gains about 30.4 days a term.
            const double guess = JdOfCivil(year, 3, 20) + longitude / 0.98564736;
            terms.push_back({SolveSolarLongitude(longitude, guess), MonthOfTerm(longitude)});
        }
    }
    std::sort(terms.begin(), terms.end(),
              [](const Term &a, const Term &b) { return a.Jde < b.Jde; });

    // Each term into the month whose JST days hold its JST day.
    std::vector<std::size_t> solstices;
    for (const Term &term : terms) {
        const long day = JstDay(term.Jde);
        for (std::size_t i = 0; i + 1 < months.size(); ++i) {
            if (months[i].Start <= day && day < months[i + 1].Start) {
                months[i].Terms.push_back(term.Month);
                if (term.Month == 11)
                    solstices.push_back(i);
                break;
            }
        }
    }

    Report report;
    for (std::size_t s = 0; s + 1 < solstices.size(); ++s)
        NumberSpan(months, solstices[s], solstices[s + 1], report);

    // The months to write: from the one holding 1873-01-01 to the first that
    // starts after 2100-12-31 (which closes the last).
    const long firstDay = DaysFromCivil(kFirstYear, 1, 1);
    const long lastDay = DaysFromCivil(kLastYear, 12, 31);
    std::size_t begin = 0;
    while (months[begin + 1].Start <= firstDay)
        ++begin;
    std::size_t end = begin;
    while (months[end].Start <= lastDay)
        ++end;
    for (std::size_t i = begin; i <= end; ++i)
        if (months[i].Number == 0) {
            std::fprintf(stderr, "month without a number at %s\n",
                         JstText(months[i].NewMoon).c_str());
            return 1;
        }

    std::FILE *out = stdout;
    if (argc > 1 && !(out = std::fopen(argv[1], "w"))) {
        std::perror(argv[1]);
        return 1;
    }
    std::fprintf(out, "// Generated by tools/lunisolar_generator; do not edit.\n"
                      "// The first days of the lunar months in Japan Standard Time: civil year,\n"
                      "// month, day, lunar month, leap (1), one line per civil year.\n");
    int line = 0;
    for (std::size_t i = begin; i <= end; ++i) {
        const Civil c = CivilFromDays(months[i].Start);
        if (c.Year != line) {
            if (line != 0)
                std::fprintf(out, "\n");
            line = c.Year;
        } else {
            std::fprintf(out, " ");
        }
        std::fprintf(out, "{%d,%d,%d,%d,%d},", c.Year, c.Month, c.Day, months[i].Number,
                     months[i].Leap ? 1 : 0);
    }
    std::fprintf(out, "\n");
    if (out != stdout)
        std::fclose(out);

    std::fprintf(stderr, "%zu month starts, %s .. %s\n", end - begin + 1,
                 JstText(months[begin].NewMoon).c_str(), JstText(months[end].NewMoon).c_str());
    std::fprintf(stderr, "solved new moons against Meeus ch. 49: mean %.1f s, worst %.1f s (%s)\n",
                 sumPhaseGap / static_cast<double>(months.size()), worstPhaseGap,
                 worstPhaseAt.c_str());
    std::fprintf(stderr, "new moons within two minutes of JST midnight, 1873..2100:\n");
    for (std::size_t i = begin; i <= end; ++i) {
        const double local = UtOfTt(months[i].NewMoon) - kJdOfUnixEpoch + kJstHours / 24.0;
        const double fromMidnight = (local - std::round(local)) * 86400.0;
        if (std::fabs(fromMidnight) < 120.0 && months[i].Start >= firstDay &&
            months[i].Start <= lastDay + 1) {
            const long k = firstK + static_cast<long>(i);
            const double check = MeeusPhaseNewMoon(static_cast<double>(k));
            std::fprintf(stderr, "  %s (%+.0f s from midnight; ch. 49 gives %s)\n",
                         JstText(months[i].NewMoon).c_str(), fromMidnight, JstText(check).c_str());
        }
    }
    std::fprintf(
        stderr, "major terms within two minutes of JST midnight on a month's first or last day:\n");
    for (const Term &term : terms) {
        const double local = UtOfTt(term.Jde) - kJdOfUnixEpoch + kJstHours / 24.0;
        const double fromMidnight = (local - std::round(local)) * 86400.0;
        const long day = JstDay(term.Jde);
        if (std::fabs(fromMidnight) >= 120.0 || day < firstDay || day > lastDay)
            continue;
        const long boundary = fromMidnight >= 0 ? day : day + 1; // the day midnight opens
        for (std::size_t i = begin; i <= end; ++i)
            if (months[i].Start == boundary)
                std::fprintf(stderr, "  %s (term of month %d)\n", JstText(term.Jde).c_str(),
                             term.Month);
    }
    for (const std::string &note : report.Notes)
        std::fprintf(stderr, "note: %s\n", note.c_str());
    return 0;
}
