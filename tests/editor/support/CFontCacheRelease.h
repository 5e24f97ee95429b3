#pragma once

#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>

// cairo and fontconfig keep font caches for the life of the process; freeing them at the
// end lets the leak checker see only what our code leaves behind.
class CFontCacheRelease : public ::testing::Environment
{
public:
	void TearDown () override
	{
		cairo_debug_reset_static_data ();
		FcFini ();
	}
};
