#pragma once
// The whole run of ferrowind-render: options, plug-in, settings, then either the queries or
// the renders; every failure ends as a one-line message and an exit code.

#include <csignal>

namespace Ferrowind::Render {

class CRenderApp
{
public:
	// `interrupted` is a signal handler's flag, polled between blocks.
	explicit CRenderApp (const volatile std::sig_atomic_t* interrupted)
	: m_pInterrupted (interrupted)
	{}

	int run (int argc, const char* const* argv);

private:
	const volatile std::sig_atomic_t* m_pInterrupted;
};

} // namespace Ferrowind::Render
