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
};

// The subjects' names in table order.
const std::vector<std::string>& subjectNames ();

// Null with a reason in `error` when the subject cannot run here.
std::unique_ptr<CSubject> makeSubject (const std::string& name, int block,
                                       const std::string& bundle, const std::string& scratch,
                                       std::string& error);

} // namespace Ferrowind::Bench
