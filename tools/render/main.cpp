// ferrowind-render: runs audio files through the plug-in offline, as a host would.

#include "tools/render/CRenderApp.h"

#include <csignal>

namespace {

volatile std::sig_atomic_t g_bInterrupted = 0;

extern "C" void onSignal (int) { g_bInterrupted = 1; }

} // namespace

int main (int argc, char** argv)
{
	std::signal (SIGINT, onSignal);
	std::signal (SIGTERM, onSignal);
	return Ferrowind::Render::CRenderApp (&g_bInterrupted).run (argc, argv);
}
