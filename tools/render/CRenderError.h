#pragma once
// A failure that ends a run: a one-line message and the exit code it maps to.

#include <stdexcept>
#include <string>

namespace Ferrowind::Render {

enum ExitCode
{
	kExitOk = 0,
	kExitUsage = 2,
	kExitFile = 3,
	kExitPlugIn = 4,
	kExitInterrupted = 130,
};

class CRenderError : public std::runtime_error
{
public:
	CRenderError (ExitCode code, const std::string& message)
	: std::runtime_error (message), m_eCode (code)
	{}
	ExitCode code () const { return m_eCode; }

private:
	ExitCode m_eCode;
};

} // namespace Ferrowind::Render
