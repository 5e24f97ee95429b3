#pragma once
// What hosts read about the module and its one effect class.

#include "ferrowind/Version.h"

#include "pluginterfaces/base/funknown.h"

namespace Ferrowind {

inline constexpr const char* kVendor = Identity::kVendor;
inline constexpr const char* kVendorUrl = Identity::kVendorUrl;
inline constexpr const char* kFactoryEmail = Identity::kProductAndVersion;
inline constexpr const char* kClassName = Identity::kClassName;
inline constexpr const char* kCategory = "Audio Module Class";
inline constexpr const char* kSubCategories = "FX|Distortion";
inline constexpr const char* kVersion = Identity::kVersion;
inline constexpr const char* kSdkVersion = "VST 3.6.6";
inline constexpr Steinberg::int32 kCardinality = 0x7FFFFFFF;

// VST 2 identity: 'Z', '6', ',', 'N'.
inline constexpr Steinberg::int32 kVst2UniqueId = Identity::kVst2UniqueId;

// The effect's class ID, built from four words by the SDK's four-word constructor.
extern const Steinberg::FUID kProcessorClassId;

} // namespace Ferrowind
