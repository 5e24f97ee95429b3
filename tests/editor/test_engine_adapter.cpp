// The editor's view of the real amplifier engine.
#include "editor/CPlugInEditorEngine.h"

#include "engine/CPlugIn.h"
#include "engine/EngineFactory.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Ferrowind::Editor;
using namespace Ferrowind::Engine;

TEST (PlugInEditorEngine, ShowsTheAmplifiersRecordsAndOptions)
{
	// The adapter keeps a raw pointer; because it is declared after plugIn, it is destroyed first.
	std::unique_ptr<CPlugIn> plugIn (createPlugIn ());
	CPlugInEditorEngine engine (plugIn.get ());
	EXPECT_TRUE (engine.hasEditor ());
	EXPECT_EQ (engine.getOption (2), 2); // linear knobs
	EXPECT_EQ (engine.getOption (64), 0);
	// Positions run from 0 to 54; position 55 is rejected below.
	ASSERT_EQ (engine.getControlCount (), 55);
	CEditorControl c;
	ASSERT_TRUE (engine.getControl (13, c));
	EXPECT_EQ (c.name, "TS Freq");
	EXPECT_EQ (c.units, "Hz");
	ASSERT_TRUE (engine.getControl (36, c));
	EXPECT_EQ (c.uId, 102u);
	// Positions 51–54 are the four meter controls, each with a logarithmic detector record.
	for (int32_t position = 51; position <= 54; ++position)
	{
		ASSERT_TRUE (engine.getControl (position, c));
		EXPECT_EQ (c.uKind, 103u);
		EXPECT_TRUE (c.bHasMeterVar);
		EXPECT_EQ (c.uMeterMode, 2u);
		EXPECT_TRUE (c.bMeterLog);
		EXPECT_EQ (c.fMeterAttackMs, 10.f);
		EXPECT_EQ (c.fMeterReleaseMs, 200.f);
	}
	EXPECT_FALSE (engine.getControl (55, c));
	std::vector<CLinkedControl> linked;
	// Gain at 0.5 links nothing in the real engine: the call returns false and the list stays
	// empty.
	EXPECT_FALSE (engine.queryLinkedControls (0, 0.5f, false, linked));
	EXPECT_TRUE (linked.empty ());
	GuiMessageRecord query {};
	query.uMessage = kGuiQueryOwnEditor;
	// The engine writes its answer back into the query record.
	engine.guiMessage (&query);
	EXPECT_FALSE (query.bHasOwnEditor);
}
