/*
 * Describes a font by family name, point size and a bitmask of face flags, defaulting to Sans at
 * 12 with no flags.
 */
#pragma once

#include <memory>
#include <string>

namespace VSTGUI {

enum CTxtFace : int
{
	kNormalFace = 0,
	// Flags are separate bits and may be combined; the cairo back end reads only bold and italic.
	kBoldFace = 1 << 1,
	kItalicFace = 1 << 2,
	kUnderlineFace = 1 << 3,
};

class CFontDesc
{
public:
	CFontDesc (std::string name = "Sans", double size = 12, int style = kNormalFace)
	: m_name (std::move (name)), m_size (size), m_style (style)
	{}

	const std::string& getName () const { return m_name; }
	double getSize () const { return m_size; }
	int getStyle () const { return m_style; }

private:
	std::string m_name;
	double m_size;
	int m_style;
};

using CFontRef = std::shared_ptr<const CFontDesc>;

} // namespace VSTGUI
