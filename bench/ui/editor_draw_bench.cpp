// Time per full redraw (reported in milliseconds) of the editor window into an offscreen cairo surface.
#include "CTestController.h"

#include "editor/VST3EditorEx.h"

#include "ui/CFrame.h"
#include "ui/CPlatform.h"

#include <benchmark/benchmark.h>

using namespace Ferrowind::Editor;

namespace {

// Each iteration redraws the whole frame into one 855 by 325 offscreen surface. The editor is
// opened and its values set before the loop, so only drawing is timed.
void BM_EditorFullFrame (benchmark::State& state)
{
	auto* controller = new CTestController (FERROWIND_UI_RESOURCES_DIR);
	controller->initialize (nullptr);
	Steinberg::IPlugView* view = controller->createView ("editor");
	auto* editor = dynamic_cast<VST3EditorEx*> (view);
	// Any view that is not a VST3EditorEx, or an editor that will not open, skips the benchmark
	// instead of timing nothing.
	if (!editor || !editor->open (nullptr, nullptr))
	{
		state.SkipWithError ("editor did not open");
		return;
	}
	// Meters moving, as while audio plays.
	for (Steinberg::Vst::ParamID meter = 51; meter <= 54; ++meter)
		controller->setParamNormalized (meter, 0.3 + 0.1 * (meter - 51));
	// Done once before timing, after the meter values are set, so each iteration draws the same
	// state.
	editor->updateBindings (true);
	auto offscreen = VSTGUI::CPlatform::createOffscreen (855, 325);
	VSTGUI::CFrame* frame = editor->getFrame ();
	for (auto _ : state)
	{
		frame->drawRect (&offscreen->getContext (), frame->getViewSize ());
		// Reading a pixel gives the loop a result that depends on the draw, so the drawing cannot
		// be optimized away.
		benchmark::DoNotOptimize (offscreen->getPixel (400, 100));
	}
	// Teardown runs in reverse order of setup. The editor closes before its view is released, and
	// the controller terminates before its last reference is dropped.
	editor->close ();
	view->release ();
	controller->terminate ();
	controller->release ();
}

} // namespace

BENCHMARK (BM_EditorFullFrame)->Unit (benchmark::kMillisecond);
