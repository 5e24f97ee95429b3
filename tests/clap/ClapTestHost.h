#pragma once
/* A small CLAP host in C, on our own header: loads a module, answers the plug-in's requests and
 * records them, checks the thread of every call the plug-in makes into it, and provides event
 * lists and streams that move a few bytes at a time. The test names its main thread (the one
 * that calls clap_test_host_init) and its audio thread (clap_test_host_enter_audio). */

#include "clap/ClapAbi.h"

#ifdef __cplusplus
extern "C" {
#endif

enum
{
	CLAP_TEST_MAX_TIMERS = 8,
	CLAP_TEST_MAX_FDS = 16,
	CLAP_TEST_EVENT_BYTES = 65536,
	CLAP_TEST_MAX_EVENTS = 1024,
};

typedef struct clap_test_host
{
	clap_host_t host;
	void* library;
	const clap_plugin_entry_t* entry;

	/* What the plug-in asked for, counted. */
	int restart_requests;
	int process_requests;
	int callback_requests;
	int flush_requests;
	int rescans;
	uint32_t rescan_flags; /* of every rescan, or-ed */
	int latency_changes;
	int presets_loaded;
	int resize_requests;
	int logs;
	int misbehaving_logs; /* logs of severity CLAP_LOG_HOST_MISBEHAVING */
	char last_log[512];
	/* Host calls the plug-in made on a thread CLAP does not allow for them. */
	int thread_violations;
	char last_violation[128];

	/* Which extensions the host offers; all by default. */
	bool offer_thread_check;
	bool offer_timer_support;

	/* Timers and descriptors the plug-in registered. */
	uint32_t timer_periods[CLAP_TEST_MAX_TIMERS];
	bool timer_used[CLAP_TEST_MAX_TIMERS];
	int fds[CLAP_TEST_MAX_FDS];
	int fd_count;

	/* Threads, as the platform names them. */
	uint64_t main_thread;
	uint64_t audio_thread;
	bool have_audio_thread;
} clap_test_host_t;

/* Fills the host and names the calling thread its main thread. */
void clap_test_host_init (clap_test_host_t* host);
/* Names the calling thread the audio thread. */
void clap_test_host_enter_audio (clap_test_host_t* host);
bool clap_test_host_on_main (const clap_test_host_t* host);

/* The module's entry, initialized with its own path; false when it cannot be loaded. */
bool clap_test_host_load (clap_test_host_t* host, const char* path);
void clap_test_host_unload (clap_test_host_t* host);
const void* clap_test_host_factory (clap_test_host_t* host, const char* id);

/* Input and output event lists over one buffer of events packed back to back. */
typedef struct clap_test_events
{
	unsigned char storage[CLAP_TEST_EVENT_BYTES];
	uint32_t offsets[CLAP_TEST_MAX_EVENTS];
	uint32_t count;
	uint32_t used;
	clap_input_events_t input;
	clap_output_events_t output;
} clap_test_events_t;

void clap_test_events_init (clap_test_events_t* events);
void clap_test_events_clear (clap_test_events_t* events);
bool clap_test_events_push (clap_test_events_t* events, const clap_event_header_t* event);
const clap_event_header_t* clap_test_events_get (const clap_test_events_t* events, uint32_t index);

/* A stream over memory that moves at most `step` bytes per call and, when `fail_at` is not
 * negative, fails once that many bytes have moved. */
typedef struct clap_test_stream
{
	unsigned char* data;
	size_t size;
	size_t capacity;
	size_t position;
	size_t step;
	long fail_at;
	int calls;
	clap_istream_t input;
	clap_ostream_t output;
} clap_test_stream_t;

void clap_test_stream_init (clap_test_stream_t* stream, size_t step);
void clap_test_stream_set (clap_test_stream_t* stream, const void* data, size_t size);
void clap_test_stream_free (clap_test_stream_t* stream);

#ifdef __cplusplus
}
#endif
