#pragma once
// What one benchmark process times: our plug-in through our host side, or a chain of LV2 peers.
// Each takes the same stereo input block by block; mono subjects use the left channel.

#include "bench/peers/Signal.h"

#include <memory>
#include <string>
#include <vector>

namespace Ferrowind::Bench {

class CSubject
{
public:
	virtual ~CSubject () = default;

	virtual int channels () const = 0;
	// One block of `frames`, at most the block size the subject was made for.
	virtual void process (const float* const* in, float* const* out, int frames) = 0;
	// Between blocks, outside the timing: work a plug-in handed to its host. Returns the number of
	// work items run.
	virtual int settle () { return 0; }
	// Work still queued, i.e. scheduled inside the timed span.
	virtual bool workPending () const { return false; }
	// Empty when the output is what this subject must produce for `in`.
	virtual std::string verify (const StereoSignal& in, const StereoSignal& out) const;
	// Control settings, one "plug-in: symbol=value ..." line each.
	virtual std::vector<std::string> describe () const { return {}; }
	// A control by name and normalized value, due at the start of the next block; false when the
	// subject has no such control.
	virtual bool change (const std::string& control, double normalized) { return false; }

	// Heap in use once the plug-in code was loaded and before the instances were made (bytes).
	size_t heapBefore = 0;
};

// Bytes of heap in use by this process: mallinfo2's allocated bytes in the arena plus the
// blocks it mapped on its own.
size_t heapInUse ();

// The subjects' names in table order.
const std::vector<std::string>& subjectNames ();

// Null with a reason in `error` when the subject cannot run here. Our subjects read their
// settings (the sound quality) from a folder made in `scratch`.
std::unique_ptr<CSubject> makeSubject (const std::string& name, double rate, int block,
                                       const std::string& bundle, const std::string& scratch,
                                       std::string& error);

// Whether a subject is ours (it has our controls).
bool isOurs (const std::string& name);

} // namespace Ferrowind::Bench
