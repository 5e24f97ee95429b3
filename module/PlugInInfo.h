#pragma once
// What hosts read about the module and its one effect class.

#include "pluginterfaces/base/funknown.h"

namespace Ferrowind {

inline constexpr const char* kVendor = "Kestrune";
inline constexpr const char* kVendorUrl = "https://kestrune.invalid/ferrowind";
inline constexpr const char* kFactoryEmail = "Ferrowind 0.0.3.0";
inline constexpr const char* kClassName = "FerrowindV0030";
inline constexpr const char* kCategory = "Audio Module Class";
inline constexpr const char* kSubCategories = "FX|Distortion";
inline constexpr const char* kVersion = "0.0.3.0";
inline constexpr const char* kSdkVersion = "VST 3.6.6";
inline constexpr Steinberg::int32 kCardinality = 0x7FFFFFFF;

// VST 2 identity: 'Z', '6', ',', 'N'.
inline constexpr Steinberg::int32 kVst2UniqueId = 0x5A362C4E;

// The effect's class ID, built from four words by the SDK's four-word constructor.
extern const Steinberg::FUID kProcessorClassId;

} // namespace Ferrowind
