#pragma once
// Reads an audio file block by block through libsndfile, as deinterleaved floats.

#include <sndfile.h>

#include <string>
#include <vector>

namespace Ferrowind::Render {

class CAudioReader
{
public:
	// Throws CRenderError (file) when the file cannot be read or has more than two channels.
	explicit CAudioReader (const std::string& path);
	~CAudioReader ();
	CAudioReader (const CAudioReader&) = delete;
	CAudioReader& operator= (const CAudioReader&) = delete;

	const SF_INFO& info () const { return m_Info; }
	int channels () const { return m_Info.channels; }
	int sampleRate () const { return m_Info.samplerate; }
	// As the header states; the real end is where read() returns less.
	long long frames () const { return static_cast<long long> (m_Info.frames); }

	// Up to `frames` frames into channels[c][0..]; returns how many were read.
	int read (float* const* channels, int frames);

private:
	std::string m_Path;
	SNDFILE* m_pFile = nullptr;
	SF_INFO m_Info {};
	std::vector<float> m_Interleaved;
};

} // namespace Ferrowind::Render
