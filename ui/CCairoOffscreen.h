#pragma once

#include "ui/CCairoDrawContext.h"
#include "ui/IPlatformFrame.h"

#include <cairo.h>

#include <memory>

namespace VSTGUI {

// An RGB image in memory with a drawing context on it.
class CCairoOffscreen : public IPlatformOffscreen
{
public:
	CCairoOffscreen (int width, int height);
	~CCairoOffscreen () override;
	CCairoOffscreen (const CCairoOffscreen&) = delete;
	CCairoOffscreen& operator= (const CCairoOffscreen&) = delete;

	CDrawContext& getContext () override { return *m_context; }
	bool writePNG (const char* path) override;
	uint32_t getPixel (int x, int y) override;

private:
	cairo_surface_t* m_surface;
	cairo_t* m_cr;
	std::unique_ptr<CCairoDrawContext> m_context;
};

} // namespace VSTGUI
