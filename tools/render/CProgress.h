#pragma once
// Progress on stderr: a bar with percentage, speed and time left when stderr is a terminal,
// replaced by a line per finished file; without a terminal, that line only in batch mode.

#include <chrono>
#include <string>

namespace Ferrowind::Render {

class CProgress
{
public:
	CProgress (bool bar, bool lines) : m_bBar (bar), m_bLines (lines) {}

	void begin (const std::string& label, long long totalFrames, int sampleRate);
	void update (long long doneFrames);
	// Clears the bar and prints `summary` in its place, or on its own with lines on.
	void end (const std::string& summary);
	// Clears the bar without a summary, e.g. before an error message.
	void abandon ();

private:
	void draw (long long doneFrames);

	bool m_bBar;
	bool m_bLines;
	bool m_bDrawn = false;
	std::string m_Label;
	long long m_nTotal = 0;
	int m_nSampleRate = 48000;
	std::chrono::steady_clock::time_point m_Start;
	std::chrono::steady_clock::time_point m_LastDraw;
};

} // namespace Ferrowind::Render
