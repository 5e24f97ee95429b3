#include "tools/cabgen/CBasicCabinets.h"

#include "tools/cabgen/BankLayout.h"
#include "tools/cabgen/CDriver.h"
#include "tools/cabgen/CLoudness.h"
#include "tools/cabgen/CMicrophone.h"
#include "tools/cabgen/CRecording.h"
#include "tools/cabgen/CResponseGrid.h"
#include "tools/cabgen/DetMath.h"
#include "tools/cabgen/Shapes.h"

#include <cmath>

namespace cabgen {
namespace {

enum class Kind { A, B, C };

struct DustCap {
    double highPassHz; // a small piston radiates 12 dB per octave less below ka = 1
    double resonanceHz, resonanceQ, resonanceDb;
    double topHz;
};

struct ComponentFigures {
    Kind kind;
    int lowLength; // taps at 44.1 kHz
    CloseTake take;
    CloseTake other; // B: the right-hand take; A: a second cone (2x12), distance 0 when unused
    DustCap cap;
};

// Indexed by (table - 1) / 2.
const ComponentFigures kComponents[10] = {
    // T1/T2, A of "Cab2": the 12" closed box with a dynamic at 2 cm on the cap. Tight, mid-heavy.
    {Kind::A, 190, {0, 1, 0.02, 0.0, 1}, {}, {}},
    // T3/T4, B of "Cab2": left minus right of the same 12", 30 degrees off, halved.
    {Kind::B, 80, {0, 1, 0.02, 30.0, 1}, {0, 1, 0.02, 30.0, -1}, {}},
    // T5/T6, C of "Cab2" to "Cab6": a paper dust cap, 2.5 cm radius, resonating at 4 kHz.
    {Kind::C, 40, {}, {}, {2500.0, 4000.0, 2.0, 6.0, 8000.0}},
    // T7/T8, A of "Cab3", "Cab7", "Cab8": the stiff 10" closed box, condenser at 5 cm. Even.
    {Kind::A, 160, {1, 0, 0.05, 0.0, 1}, {}, {}},
    // T9/T10, B of "Cab3" to "Cab8": a spaced pair on the 10", 14 cm left and 16 cm right.
    {Kind::B, 140, {1, 0, 0.14, 20.0, 1}, {1, 0, 0.16, 20.0, -1}, {}},
    // T11/T12, A of "Cab4": the 8" practice box, ball-grille dynamic at 2 cm. Small, nasal.
    {Kind::A, 110, {3, 2, 0.02, 0.0, 1}, {}, {}},
    // T13/T14, A of "Cab5": the open-backed 10" with the ribbon at 10 cm. Airy, thin lows.
    {Kind::A, 170, {2, 3, 0.10, 0.0, 1}, {}, {}},
    // T15/T16, A of "Cab6": two 12" cones 30 cm apart, a dynamic at 10 cm on one of them: the
    // other arrives later and off-axis, combing the mids.
    {Kind::A, 190, {0, 1, 0.10, 0.0, 1}, {0, 1, 0.30, 0.0, -1}, {}},
    // T17/T18, C of "Cab1" and "Cab7": an aluminium cap, 1.5 cm, bright at 7.5 kHz.
    {Kind::C, 24, {}, {}, {4000.0, 7500.0, 3.0, 6.0, 12000.0}},
    // T19/T20, C of "Cab8": a felt-covered cap with a whizzer cone, biting at 2.5 kHz.
    {Kind::C, 64, {}, {}, {1500.0, 2500.0, 1.5, 4.0, 5000.0}},
};

constexpr double kSideLevelDb = -10.0;    // B against A, in the loudness measure
constexpr double kCapPeak = 0.6;          // C's spectral peak against A's unity level
constexpr double kCapOnset = 0.071 / kSpeedOfSound; // where a 12" cap is seen from 2 cm

std::vector<Cx> capResponse(const DustCap& cap, const CResponseGrid& grid, double& peak)
{
    const Resonance resonance(cap.resonanceHz, cap.resonanceQ, cap.resonanceDb);
    std::vector<double> power(grid.bins(), 1.0);
    for (int k = 0; k < grid.bins(); ++k) {
        const double f = grid.frequency(k);
        power[k] = highPass2(f, cap.highPassHz, 0.7071) * resonance.power(f) *
                   lowPass2(f, cap.topHz, 0.7071);
    }
    applyConverter(power, grid);
    peak = 0.0;
    for (double p : power)
        peak = std::max(peak, std::sqrt(p));
    std::vector<Cx> out(grid.bins());
    grid.addDelayed(out, grid.minimumPhase(power), 1.0, kCapOnset);
    return out;
}

} // namespace

CBasicCabinets::CBasicCabinets(const CResponseGrid& grid)
    : m_grid(grid)
{
}

int CBasicCabinets::lowLength(int table)
{
    return kComponents[(table - 1) / 2].lowLength;
}

std::vector<double> CBasicCabinets::component(int table) const
{
    const ComponentFigures& c = kComponents[(table - 1) / 2];
    const CRecording recording(m_grid);
    const int length = static_cast<int>(
        std::lround(c.lowLength * static_cast<double>(m_grid.sampleRate()) / kLowRate));
    std::vector<Cx> h;
    double capPeak = 1.0;
    switch (c.kind) {
    case Kind::A:
        h = recording.closeTake(c.take);
        if (c.other.distance > 0.0) {
            // The neighbouring cone: its distance and angle to the capsule, seen by a cardioid
            // aimed at the first cone.
            const double r = c.take.distance + kDriverFigures[c.take.cab].coneDepth;
            const double spacing = c.other.distance;
            const double r2 = std::sqrt(r * r + spacing * spacing);
            CloseTake second = c.take;
            second.distance = r2 - kDriverFigures[c.take.cab].coneDepth;
            second.degrees = 180.0 / kPi * detAtan(spacing / r);
            second.side = c.other.side;
            const double cosArrival = r / r2;
            const auto h2 = recording.closeTake(second);
            const CMicrophone mic(kMicrophoneFigures[c.take.mic]);
            for (std::size_t k = 0; k < h.size(); ++k)
                h[k] += mic.pattern(cosArrival) * h2[k];
        }
        break;
    case Kind::B: {
        h = recording.closeTake(c.take);
        const auto right = recording.closeTake(c.other);
        for (std::size_t k = 0; k < h.size(); ++k)
            h[k] = 0.5 * (h[k] - right[k]);
        break;
    }
    case Kind::C:
        h = capResponse(c.cap, m_grid, capPeak);
        break;
    }
    std::vector<double> taps = m_grid.samples(h, kTableLength);
    fadeOut(taps, length, length / 4);

    const CLoudness loudness(m_grid);
    if (c.kind == Kind::A) {
        loudness.normalise(taps);
    } else if (c.kind == Kind::B) {
        loudness.normalise(taps, kSideLevelDb);
    } else {
        for (double& t : taps)
            t *= kCapPeak / capPeak;
    }
    return taps;
}

} // namespace cabgen
