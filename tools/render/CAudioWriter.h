#pragma once
// Writes an audio file through libsndfile into a temporary file beside the target, renamed
// over the target only by commit(): an interrupted or failed run leaves no partial output.

#include <sndfile.h>

#include <string>
#include <vector>

namespace Ferrowind::Render {

class CAudioWriter
{
public:
	// `format` is a full libsndfile format word. Throws CRenderError (file).
	CAudioWriter (const std::string& path, int format, int channels, int sampleRate);
	~CAudioWriter (); // removes the temporary file unless committed
	CAudioWriter (const CAudioWriter&) = delete;
	CAudioWriter& operator= (const CAudioWriter&) = delete;

	void write (const float* const* channels, int frames);
	// Closes the file and moves it into place.
	void commit ();

	const std::string& temporaryPath () const { return m_Temporary; }

private:
	void discard ();

	std::string m_Path;
	std::string m_Temporary;
	SNDFILE* m_pFile = nullptr;
	int m_nChannels = 0;
	bool m_bCommitted = false;
	std::vector<float> m_Interleaved;
};

// Writes a whole byte chunk the same way (temporary file, then rename). Throws CRenderError.
void writeFileAtomically (const std::string& path, const std::vector<char>& bytes);

} // namespace Ferrowind::Render
