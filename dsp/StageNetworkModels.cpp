#include "dsp/StageNetworkModels.h"

namespace Ferrowind::Dsp {

namespace {

// Every stage network's synthesised response is scaled by the same D.
constexpr double kStageScale = 1.75;

double capacitor (double guitarValue, int guitarType)
{
	return guitarType == 1 ? 2.0 * guitarValue : guitarValue;
}

TransferFunction stageFunction ()
{
	TransferFunction h;
	h.order = 3;
	h.scale = kStageScale;
	return h;
}

// Cathode resistor Rk and bypass capacitor C. Form A: (1000 Rk C s + 1000) / (1625 Rk C s + 1625 + Rk);
// form B the same with 2200 and 2825. Models 5, 7 and 9 have no network.
struct CathodeNetwork
{
	bool known;
	double rk;
	double c;
	bool formB;
};

const CathodeNetwork kCathodeNetworks[] = {
    {true, 1500, 1e-6, false},  {true, 1500, 1e-6, false},  {true, 1500, 1e-6, false},
    {true, 1800, 1e-6, true},   {true, 1500, 10e-6, false}, {false, 0, 0, false},
    {true, 2200, 10e-6, false}, {false, 0, 0, false},       {true, 3300, 1e-6, false},
    {false, 0, 0, false},       {true, 820, 10e-6, false},  {true, 2700, 10e-6, false},
    {true, 1800, 10e-6, false},
};
constexpr int kCathodeModelCount = sizeof (kCathodeNetworks) / sizeof (kCathodeNetworks[0]);

// Gain pot R and load Rl; C2 = 0 marks the normal (unbridged) form.
constexpr double kGainPot = 1e6;
constexpr double kGainLoad = 100e3;
struct GainNetwork
{
	double c1;
	double c2;
};
const GainNetwork kGainNetworks[kPlainGainNetwork] = {
    {4.7e-9, 220e-12}, {4.7e-9, 0.0},   {2.2e-9, 220e-12},
    {2.2e-9, 0.0},     {1e-9, 220e-12}, {1e-9, 0.0},
};

struct CouplingNetwork
{
	double c1, c2, c3, r1, r2, r3;
};
// Model 0 is a single capacitor (c1); models 1 and 2 the third-order network.
const CouplingNetwork kCouplingNetworks[] = {
    {4.7e-9, 0, 0, 0, 0, 0},
    {2.2e-9, 10e-6, 220e-12, 330e3, 680e3, 2.7e3},
    {1e-9, 10e-6, 220e-12, 270e3, 820e3, 1.8e3},
};
constexpr int kCouplingModelCount = sizeof (kCouplingNetworks) / sizeof (kCouplingNetworks[0]);

} // namespace

bool cathodeTransferFunction (int model, int guitarType, TransferFunction& h)
{
	if (model < 0 || model >= kCathodeModelCount || !kCathodeNetworks[model].known)
		return false;
	const CathodeNetwork& n = kCathodeNetworks[model];
	const double rk = n.rk;
	const double c = capacitor (n.c, guitarType);
	const double k0 = n.formB ? 2200.0 : 1000.0;
	const double k1 = n.formB ? 2825.0 : 1625.0;
	h = stageFunction ();
	h.b[1] = k0 * rk * c;
	h.b[0] = k0;
	h.a[1] = k1 * rk * c;
	h.a[0] = k1 + rk;
	return true;
}

bool gainNetworkTransferFunction (int gsModel, int guitarType, double gain, TransferFunction& h)
{
	if (gsModel < 0 || gsModel >= kPlainGainNetwork)
		return false;
	const double x = gain;
	const double R = kGainPot;
	const double Rl = kGainLoad;
	const double C1 = capacitor (kGainNetworks[gsModel].c1, guitarType);
	h = stageFunction ();
	if (kGainNetworks[gsModel].c2 == 0.0)
	{
		h.b[1] = C1 * (x * R + 1800.0);
		h.a[1] = C1 * (R + 1800.0);
		h.a[0] = 1.0;
		return true;
	}
	const double C2 = capacitor (kGainNetworks[gsModel].c2, guitarType);
	h.b[2] = x * (1.0 - x) * R * R * C1 * C2;
	h.b[1] = x * R * C1;
	h.a[2] = (1.0 - x) * R * Rl * C1 * C2 + x * (1.0 - x) * R * R * C1 * C2;
	h.a[1] = (1.0 - x) * R * C2 + R * C1 + Rl * C1;
	h.a[0] = 1.0;
	return true;
}

bool couplingTransferFunction (int model, int guitarType, TransferFunction& h)
{
	if (model < 0 || model >= kCouplingModelCount)
		return false;
	const CouplingNetwork& n = kCouplingNetworks[model];
	h = stageFunction ();
	if (model == 0)
	{
		const double C = capacitor (n.c1, guitarType);
		h.b[1] = 200000.0 * C;
		h.a[1] = 1020000.0 * C;
		h.a[0] = 1.0;
		return true;
	}
	const double C1 = capacitor (n.c1, guitarType);
	const double C2 = capacitor (n.c2, guitarType);
	const double C3 = capacitor (n.c3, guitarType);
	const double R1 = n.r1, R2 = n.r2, R3 = n.r3;
	h.b[2] = C1 * (C2 + C3) * R1 * R3;
	h.b[1] = C1 * R1;
	// Every coefficient, a3 included, takes the doubled capacitors for BASS, so that
	// H_BASS(s) = H_GUITAR(2s) as for every other network.
	h.a[3] = C1 * C2 * C3 * R1 * R2 * R3;
	h.a[2] = (((C1 + C3) * C2 + C1 * C3) * R1 + (C1 * C2 + C1 * C3) * R2) * R3 + C1 * C3 * R1 * R2;
	h.a[1] = (C1 + C3) * R1 + (C2 + C3) * R3 + C1 * R2;
	h.a[0] = 1.0;
	return true;
}

} // namespace Ferrowind::Dsp
