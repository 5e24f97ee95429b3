#pragma once
// What the effect asks of its host, in terms every format can answer. The bridge implements the
// VST 3 component handler and plug frame once and forwards here; each format implements this.
// Indexes are the parameter table's. Every call comes on the main thread.

namespace Ferrowind::Bridge {

class IHostHooks
{
public:
	virtual ~IHostHooks () = default;

	virtual void beginEdit (int index) {}
	virtual void performEdit (int index, double normalized) {}
	virtual void endEdit (int index) {}
	// The effect's latency differs from what the host last read.
	virtual void latencyChanged () {}
	// Values (a state or preset load) or titles changed: what the host shows is stale.
	virtual void displayChanged () {}
	// The editor wants another size; false when the host refuses.
	virtual bool resizeView (int width, int height) { return false; }
};

} // namespace Ferrowind::Bridge
