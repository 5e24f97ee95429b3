/*
 * Draws a one-line progress report on stderr, redrawn in place by a carriage return and an
 * erase-line escape. begin() records the label, total and start time; update() redraws at most
 * every 100 ms; end() and abandon() clear the line. end() then prints the summary when either the
 * bar or lines are on.
 */
#include "tools/render/CProgress.h"

#include <algorithm>
#include <cstdio>

namespace Ferrowind::Render {

void CProgress::begin (const std::string& label, long long totalFrames, int sampleRate)
{
	m_Label = label;
	// A floor of 1 avoids dividing by zero for an empty file.
	m_nTotal = std::max (totalFrames, 1LL);
	m_nSampleRate = sampleRate;
	m_Start = m_LastDraw = std::chrono::steady_clock::now ();
	if (m_bBar)
		draw (0);
}

void CProgress::update (long long doneFrames)
{
	if (!m_bBar)
		return;
	const auto now = std::chrono::steady_clock::now ();
	if (now - m_LastDraw < std::chrono::milliseconds (100))
		return;
	m_LastDraw = now;
	draw (doneFrames);
}

void CProgress::draw (long long doneFrames)
{
	const double fraction = std::clamp (double (doneFrames) / double (m_nTotal), 0.0, 1.0);
	const double elapsed =
	    std::chrono::duration<double> (std::chrono::steady_clock::now () - m_Start).count ();
	const double audio = double (doneFrames) / m_nSampleRate;
	const double speed = elapsed > 0 ? audio / elapsed : 0;
	// The time left is the remaining audio divided by the speed: 480000 frames at 48000 Hz is 10
	// seconds, so 2 seconds at 5x realtime.
	const double left = speed > 0 ? double (m_nTotal - doneFrames) / m_nSampleRate / speed : 0;
	constexpr int kWidth = 30;
	// A fraction of 0.5 fills 15 of the 30 cells.
	const int filled = static_cast<int> (fraction * kWidth);
	std::string bar (static_cast<size_t> (filled), '#');
	bar.resize (kWidth, '.');
	std::fprintf (stderr, "\r\033[K%s [%s] %3d%%  %.1fx realtime  %d s left", m_Label.c_str (),
	              bar.c_str (), static_cast<int> (fraction * 100), speed,
	              static_cast<int> (left + 0.5));
	std::fflush (stderr);
	m_bDrawn = true;
}

void CProgress::abandon ()
{
	if (m_bDrawn)
	{
		std::fputs ("\r\033[K", stderr);
		std::fflush (stderr);
		m_bDrawn = false;
	}
}

void CProgress::end (const std::string& summary)
{
	abandon ();
	// On a terminal the finished bar gives way to its summary.
	if (m_bLines || m_bBar)
	{
		std::fprintf (stderr, "%s\n", summary.c_str ());
		std::fflush (stderr);
	}
}

} // namespace Ferrowind::Render
