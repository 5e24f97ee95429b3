#pragma once
// The per-user settings file, shared by every instance: one "key=value" per line. Today it holds
// the sound quality for live playing ("quality=as-specified" or "quality=anti-aliased"). It lives in
// $XDG_CONFIG_HOME/ferrowind/settings (~/.config when that is unset), %APPDATA%\ferrowind\settings
// on Windows. Read and written on the main thread only.

#include "engine/PlugInOptions.h"

#include <string>

namespace Rave2RAV3 {

using Ferrowind::Engine::SoundQuality;

// Without a (readable) choice: the live chain. Offline processing follows the same choice, so a
// bounce sounds as the track played.
inline constexpr SoundQuality kDefaultLiveQuality = Ferrowind::Engine::kQualityAntiAliased;

// Empty when neither the variable nor a home folder is known.
std::string userSettingsPath ();

// The choice in the file; the default when the file is missing or says nothing readable.
SoundQuality readLiveQuality ();
// Replaces the quality line and keeps every other line; false when the file cannot be written.
bool writeLiveQuality (SoundQuality quality);

const char* qualityName (SoundQuality quality);
// "as-specified" or "anti-aliased"; false for anything else.
bool parseQuality (const std::string& text, SoundQuality& quality);

} // namespace Rave2RAV3
