#pragma once
// Loads the built bundle once per test and creates one initialized instance.

#include "sdk/hosting/PlugInstance.h"
#include "sdk/hosting/PluginModule.h"

#include <gtest/gtest.h>

namespace Ferrowind::Test {

class PluginFixture : public ::testing::Test
{
protected:
	void SetUp () override
	{
		std::string error;
		module = Host::PluginModule::load (FERROWIND_BUNDLE_PATH, error);
		ASSERT_TRUE (module) << error;
		plug = Host::PlugInstance::create (module->factory (), error);
		ASSERT_TRUE (plug) << error;
	}
	void TearDown () override
	{
		plug.reset ();
		module.reset ();
	}

	std::unique_ptr<Host::PluginModule> module;
	std::unique_ptr<Host::PlugInstance> plug;
};

} // namespace Ferrowind::Test
