/*
 * Vst2TestHost calls the effect's entry point with its static callback and, once the entry point
 * returns, sets the effect's user field to the host so that later callbacks find it. Each callback
 * is appended to a mutex-guarded list while recording is on, so a test can read calls() on one
 * thread while the effect calls back from another. The public fields decide what the callback
 * answers. open must come before any method that dereferences effect. close, which the destructor
 * also runs, sends effClose only when an effect is open and then clears the pointer.
 */
#pragma once
// A minimal VST 2 host: opens an effect through its entry point with a callback that records
// what the effect asks, answers the version and time queries, and drives the effect.

#include "vst2/Vst2Abi.h"

#include <cstring>
#include <mutex>
#include <string>
#include <vector>

namespace Ferrowind::Vst2::Test {

using EntryProc = AEffect* (*)(audioMasterCallback);

class Vst2TestHost
{
public:
	struct Call
	{
		int32_t opcode;
		int32_t index;
		intptr_t value;
		float opt;
	};

	intptr_t version = 2400; // what audioMasterVersion answers
	bool giveTime = true;    // whether audioMasterGetTime answers
	VstTimeInfo time {};
	intptr_t sizeWindowAnswer = 1;
	bool recording = true; // off where the host itself must not allocate

	~Vst2TestHost () { close (); }

	AEffect* open (EntryProc entry)
	{
		// This is set before the entry point runs because the effect may call back from inside it,
		// before user can point at this host.
		s_pOpening = this;
		effect = entry (&Vst2TestHost::callback);
		s_pOpening = nullptr;
		if (effect)
		{
			effect->user = this;
			dispatch (effOpen);
		}
		return effect;
	}
	void close ()
	{
		if (effect)
			dispatch (effClose);
		effect = nullptr;
	}

	intptr_t dispatch (int32_t opcode, int32_t index = 0, intptr_t value = 0, void* ptr = nullptr,
	                   float opt = 0.0f)
	{
		return effect->dispatcher (effect, opcode, index, value, ptr, opt);
	}
	std::string text (int32_t opcode, int32_t index = 0)
	{
		// The buffer starts zeroed, so an effect that writes nothing yields an empty string.
		// Anything after the first null is dropped by the conversion.
		char buffer[256] = {};
		dispatch (opcode, index, 0, buffer);
		return buffer;
	}
	void resume (float sampleRate, int32_t block)
	{
		dispatch (effSetSampleRate, 0, 0, nullptr, sampleRate);
		dispatch (effSetBlockSize, 0, block);
		dispatch (effMainsChanged, 0, 1);
	}
	// The index of the parameter titled `name` (in full, as its properties give it), -1 when
	// none.
	int32_t param (const std::string& name)
	{
		for (int32_t i = 0; i < effect->numParams; ++i)
			if (title (i) == name)
				return i;
		return -1;
	}
	std::string title (int32_t index)
	{
		VstParameterProperties props {};
		if (!dispatch (effGetParameterProperties, index, 0, &props))
			return {};
		// strnlen stops at the field's size, so a label that fills the field with no terminating
		// null is still taken whole.
		return std::string (props.label, strnlen (props.label, sizeof props.label));
	}
	std::vector<char> chunk ()
	{
		void* data = nullptr;
		const intptr_t size = dispatch (effGetChunk, 0, 0, &data);
		// The size is the dispatcher's return value. The bytes are copied into the vector because
		// data points to memory the effect owns.
		if (size <= 0 || !data)
			return {};
		return {static_cast<char*> (data), static_cast<char*> (data) + size};
	}

	std::vector<Call> calls ()
	{
		std::lock_guard<std::mutex> lock (m_Mutex);
		// It returns a copy taken under the lock, so the caller can walk it while the effect keeps
		// recording.
		return m_Calls;
	}
	std::vector<Call> calls (int32_t opcode)
	{
		std::vector<Call> matching;
		for (const Call& c : calls ())
			if (c.opcode == opcode)
				matching.push_back (c);
		return matching;
	}
	void clearCalls ()
	{
		std::lock_guard<std::mutex> lock (m_Mutex);
		m_Calls.clear ();
	}

	AEffect* effect = nullptr;

private:
	static intptr_t callback (AEffect* effect, int32_t opcode, int32_t index, intptr_t value,
	                          void* ptr, float opt)
	{
		Vst2TestHost* self =
		    effect && effect->user ? static_cast<Vst2TestHost*> (effect->user) : s_pOpening;
		if (!self)
			return 0;
		if (self->recording)
		{
			std::lock_guard<std::mutex> lock (self->m_Mutex);
			self->m_Calls.push_back ({opcode, index, value, opt});
		}
		switch (opcode)
		{
			case audioMasterVersion: return self->version;
			case audioMasterGetTime:
				// It hands out the address of time, so the effect reads whatever the test has
				// stored there at the moment it asks. With giveTime false, 0 means the host has no
				// time information.
				return self->giveTime ? reinterpret_cast<intptr_t> (&self->time) : 0;
			case audioMasterSizeWindow: return self->sizeWindowAnswer;
			default: return 0;
		}
	}

	static inline Vst2TestHost* s_pOpening = nullptr;
	std::mutex m_Mutex;
	std::vector<Call> m_Calls;
};

} // namespace Ferrowind::Vst2::Test
