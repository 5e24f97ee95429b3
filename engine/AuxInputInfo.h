#pragma once

#include <cstdint>

namespace Ferrowind::Engine {

// Auxiliary (side-chain) input handed to CPlugIn::processAuxInput.
struct AuxInputInfo
{
	uint32_t uVersion = 1;
	float* pFrame = nullptr; // per-frame path: one sample per channel
	float* pSpare = nullptr;
	float** ppBuffers = nullptr; // whole-buffer path: one pointer per channel
	uint32_t uChannels = 0;
	bool bPresent = true;
};

} // namespace Ferrowind::Engine
