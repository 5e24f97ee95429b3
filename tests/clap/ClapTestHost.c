/*
 * Provides an in-process CLAP host for tests: a clap_host_t whose host_data points back at its
 * enclosing clap_test_host_t, so every callback recovers that struct, counts what the plug-in asks
 * for and records calls made on a thread their CLAP rule forbids. The main thread is whichever
 * thread ran clap_test_host_init, and the audio thread is whichever thread last ran
 * clap_test_host_enter_audio; before that call, no thread counts as audio. It also loads a module
 * and its factories, and supplies fixed-capacity event lists and byte streams that the plug-in
 * reaches through the standard CLAP list and stream interfaces.
 */
#include "tests/clap/ClapTestHost.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#ifdef _WIN32
#include <windows.h>
static uint64_t current_thread (void) { return (uint64_t)GetCurrentThreadId (); }
#else
#include <dlfcn.h>
#include <pthread.h>
static uint64_t current_thread (void) { return (uint64_t)pthread_self (); }
#endif

/* host_data is set to the struct itself by clap_test_host_init, so this cast holds only for hosts
   set up that way. */
static clap_test_host_t* self (const clap_host_t* host) { return (clap_test_host_t*)host->host_data; }

bool clap_test_host_on_main (const clap_test_host_t* host)
{
	return current_thread () == host->main_thread;
}

static bool on_audio (const clap_test_host_t* host)
{
	/* Stays false on every thread until clap_test_host_enter_audio has run at least once. */
	return host->have_audio_thread && current_thread () == host->audio_thread;
}

/* A host call on a thread its rule forbids. */
static void expect_thread (clap_test_host_t* host, bool ok, const char* call)
{
	/* The count keeps growing, but only the most recent offending call name is kept, truncated to
	   the buffer size. */
	if (ok)
		return;
	++host->thread_violations;
	snprintf (host->last_violation, sizeof host->last_violation, "%s", call);
}

/* clap.thread-check: [thread-safe] */

static bool CLAP_ABI is_main_thread (const clap_host_t* host)
{
	return clap_test_host_on_main (self (host));
}

static bool CLAP_ABI is_audio_thread (const clap_host_t* host) { return on_audio (self (host)); }

static const clap_host_thread_check_t thread_check = {is_main_thread, is_audio_thread};

/* clap.log: [thread-safe] */

static void CLAP_ABI log_message (const clap_host_t* host, clap_log_severity severity,
                                  const char* message)
{
	clap_test_host_t* h = self (host);
	++h->logs;
	/* Misbehaving reports are counted on their own as well as in the total; a null message is
	   stored as empty. */
	if (severity == CLAP_LOG_HOST_MISBEHAVING)
		++h->misbehaving_logs;
	snprintf (h->last_log, sizeof h->last_log, "%s", message ? message : "");
}

static const clap_host_log_t log_ext = {log_message};

/* clap.params: rescan and clear [main-thread], request_flush [thread-safe, !audio-thread] */

static void CLAP_ABI params_rescan (const clap_host_t* host, uint32_t flags)
{
	clap_test_host_t* h = self (host);
	expect_thread (h, clap_test_host_on_main (h), "clap_host_params.rescan");
	++h->rescans;
	/* Flags are OR-ed across calls, so a test sees the union of every rescan since init. */
	h->rescan_flags |= flags;
}

static void CLAP_ABI params_clear (const clap_host_t* host, clap_id id, uint32_t flags)
{
	expect_thread (self (host), clap_test_host_on_main (self (host)), "clap_host_params.clear");
}

static void CLAP_ABI params_request_flush (const clap_host_t* host)
{
	clap_test_host_t* h = self (host);
	/* request_flush is allowed from any thread except the audio thread; the request is counted
	   even when it breaks that rule. */
	expect_thread (h, !on_audio (h), "clap_host_params.request_flush");
	++h->flush_requests;
}

static const clap_host_params_t params_ext = {params_rescan, params_clear, params_request_flush};

/* clap.latency: [main-thread & being-activated] */

static void CLAP_ABI latency_changed (const clap_host_t* host)
{
	clap_test_host_t* h = self (host);
	expect_thread (h, clap_test_host_on_main (h), "clap_host_latency.changed");
	++h->latency_changes;
}

static const clap_host_latency_t latency_ext = {latency_changed};

/* clap.state: [main-thread] */

static void CLAP_ABI state_mark_dirty (const clap_host_t* host)
{
	expect_thread (self (host), clap_test_host_on_main (self (host)), "clap_host_state.mark_dirty");
}

static const clap_host_state_t state_ext = {state_mark_dirty};

/* clap.timer-support and clap.posix-fd-support: [main-thread] */

static bool CLAP_ABI register_timer (const clap_host_t* host, uint32_t period, clap_id* id)
{
	clap_test_host_t* h = self (host);
	expect_thread (h, clap_test_host_on_main (h), "clap_host_timer_support.register_timer");
	/* Timer ids are slot indices from 0 to CLAP_TEST_MAX_TIMERS - 1, and the lowest free slot is
	   reused first; when every slot is taken, registration fails. The period is stored and nothing
	   ever fires. */
	for (clap_id i = 0; i < CLAP_TEST_MAX_TIMERS; ++i)
		if (!h->timer_used[i])
		{
			h->timer_used[i] = true;
			h->timer_periods[i] = period;
			*id = i;
			return true;
		}
	return false;
}

static bool CLAP_ABI unregister_timer (const clap_host_t* host, clap_id id)
{
	clap_test_host_t* h = self (host);
	expect_thread (h, clap_test_host_on_main (h), "clap_host_timer_support.unregister_timer");
	/* clap_id is unsigned, so CLAP_INVALID_ID also fails the range test; unregistering a free slot
	   fails too. */
	if (id >= CLAP_TEST_MAX_TIMERS || !h->timer_used[id])
		return false;
	h->timer_used[id] = false;
	return true;
}

static const clap_host_timer_support_t timer_ext = {register_timer, unregister_timer};

static bool CLAP_ABI register_fd (const clap_host_t* host, int fd, clap_posix_fd_flags_t flags)
{
	clap_test_host_t* h = self (host);
	expect_thread (h, clap_test_host_on_main (h), "clap_host_posix_fd_support.register_fd");
	/* The table has a fixed size and keeps duplicates: registering one fd twice fills two entries,
	   and each unregister removes only the first match. */
	if (h->fd_count >= CLAP_TEST_MAX_FDS)
		return false;
	h->fds[h->fd_count++] = fd;
	return true;
}

static bool CLAP_ABI modify_fd (const clap_host_t* host, int fd, clap_posix_fd_flags_t flags)
{
	expect_thread (self (host), clap_test_host_on_main (self (host)),
	               "clap_host_posix_fd_support.modify_fd");
	/* Only the thread is checked; the flags are not stored and the call always succeeds. */
	return true;
}

static bool CLAP_ABI unregister_fd (const clap_host_t* host, int fd)
{
	clap_test_host_t* h = self (host);
	expect_thread (h, clap_test_host_on_main (h), "clap_host_posix_fd_support.unregister_fd");
	for (int i = 0; i < h->fd_count; ++i)
		if (h->fds[i] == fd)
		{
			/* Swap-remove: the last entry fills the gap, so order is not kept; {3, 5, 7} without 3
			   becomes {7, 5}. */
			h->fds[i] = h->fds[--h->fd_count];
			return true;
		}
	return false;
}

static const clap_host_posix_fd_support_t fd_ext = {register_fd, modify_fd, unregister_fd};

/* clap.gui: [thread-safe] */

static void CLAP_ABI gui_resize_hints_changed (const clap_host_t* host) {}
static bool CLAP_ABI gui_request_resize (const clap_host_t* host, uint32_t width, uint32_t height)
{
	/* Resize requests are counted but always refused; none of the gui callbacks check the thread. */
	++self (host)->resize_requests;
	return false;
}
static bool CLAP_ABI gui_request_show (const clap_host_t* host) { return false; }
static bool CLAP_ABI gui_request_hide (const clap_host_t* host) { return false; }
static void CLAP_ABI gui_closed (const clap_host_t* host, bool destroyed) {}

static const clap_host_gui_t gui_ext = {gui_resize_hints_changed, gui_request_resize,
                                        gui_request_show, gui_request_hide, gui_closed};

/* clap.preset-load: [main-thread] */

static void CLAP_ABI preset_error (const clap_host_t* host, uint32_t kind, const char* location,
                                   const char* key, int32_t error, const char* message)
{
	expect_thread (self (host), clap_test_host_on_main (self (host)),
	               "clap_host_preset_load.on_error");
}

static void CLAP_ABI preset_loaded (const clap_host_t* host, uint32_t kind, const char* location,
                                    const char* key)
{
	clap_test_host_t* h = self (host);
	expect_thread (h, clap_test_host_on_main (h), "clap_host_preset_load.loaded");
	++h->presets_loaded;
}

static const clap_host_preset_load_t preset_ext = {preset_error, preset_loaded};

/* clap_host: get_extension [thread-safe]; the requests [thread-safe] */

static const void* CLAP_ABI get_extension (const clap_host_t* host, const char* id)
{
	clap_test_host_t* h = self (host);
	/* A null id yields no extension rather than a crash in strcmp. */
	if (!id)
		return NULL;
	/* Thread check and timer support can be withheld by clearing their offer flags after init;
	   every other extension is always offered. */
	if (!strcmp (id, CLAP_EXT_THREAD_CHECK))
		return h->offer_thread_check ? &thread_check : NULL;
	if (!strcmp (id, CLAP_EXT_LOG))
		return &log_ext;
	if (!strcmp (id, CLAP_EXT_PARAMS))
		return &params_ext;
	if (!strcmp (id, CLAP_EXT_LATENCY))
		return &latency_ext;
	if (!strcmp (id, CLAP_EXT_STATE))
		return &state_ext;
	if (!strcmp (id, CLAP_EXT_TIMER_SUPPORT))
		return h->offer_timer_support ? &timer_ext : NULL;
	if (!strcmp (id, CLAP_EXT_POSIX_FD_SUPPORT))
		return &fd_ext;
	if (!strcmp (id, CLAP_EXT_GUI))
		return &gui_ext;
	if (!strcmp (id, CLAP_EXT_PRESET_LOAD))
		return &preset_ext;
	return NULL;
}

/* Restart, process and callback requests are only counted, from any thread. */
static void CLAP_ABI request_restart (const clap_host_t* host) { ++self (host)->restart_requests; }
static void CLAP_ABI request_process (const clap_host_t* host) { ++self (host)->process_requests; }
static void CLAP_ABI request_callback (const clap_host_t* host)
{
	++self (host)->callback_requests;
}

void clap_test_host_init (clap_test_host_t* host)
{
	const clap_version_t version = CLAP_VERSION_INIT;
	/* Zeroing clears every counter, timer slot, fd entry and have_audio_thread before the fields
	   below are filled in. */
	memset (host, 0, sizeof *host);
	host->host.clap_version = version;
	host->host.host_data = host;
	host->host.name = "Ferrowind test host";
	host->host.vendor = "Ferrowind";
	host->host.url = "";
	host->host.version = "1";
	host->host.get_extension = get_extension;
	host->host.request_restart = request_restart;
	host->host.request_process = request_process;
	host->host.request_callback = request_callback;
	host->offer_thread_check = true;
	host->offer_timer_support = true;
	host->main_thread = current_thread ();
}

void clap_test_host_enter_audio (clap_test_host_t* host)
{
	/* A later call from another thread replaces the audio thread; only one is tracked at a time. */
	host->audio_thread = current_thread ();
	host->have_audio_thread = true;
}

/* The module */

bool clap_test_host_load (clap_test_host_t* host, const char* path)
{
#ifdef _WIN32
	HMODULE library = LoadLibraryA (path);
	host->library = library;
	if (library)
		host->entry = (const clap_plugin_entry_t*)(void*)GetProcAddress (library, "clap_entry");
#else
	host->library = dlopen (path, RTLD_NOW | RTLD_LOCAL);
	if (host->library)
		host->entry = (const clap_plugin_entry_t*)dlsym (host->library, "clap_entry");
#endif
	/* Fails when the symbol is missing, the version is incompatible or init returns false; entry
	   is then reset, but the library handle is kept so that unload still closes it. */
	if (!host->entry || !clap_version_is_compatible (host->entry->clap_version) ||
	    !host->entry->init (path))
	{
		host->entry = NULL;
		return false;
	}
	return true;
}

void clap_test_host_unload (clap_test_host_t* host)
{
	/* deinit runs only when load succeeded, since a failed load leaves entry NULL. */
	if (host->entry)
		host->entry->deinit ();
	host->entry = NULL;
	if (!host->library)
		return;
#ifdef _WIN32
	FreeLibrary ((HMODULE)host->library);
#else
	dlclose (host->library);
#endif
	host->library = NULL;
}

const void* clap_test_host_factory (clap_test_host_t* host, const char* id)
{
	/* Returns NULL until a module has loaded. */
	return host->entry ? host->entry->get_factory (id) : NULL;
}

/* Events */

static uint32_t CLAP_ABI events_size (const clap_input_events_t* list)
{
	/* ctx is the clap_test_events_t itself, set by clap_test_events_init. */
	return ((const clap_test_events_t*)list->ctx)->count;
}

static const clap_event_header_t* CLAP_ABI events_get (const clap_input_events_t* list,
                                                       uint32_t index)
{
	return clap_test_events_get ((const clap_test_events_t*)list->ctx, index);
}

static bool CLAP_ABI events_try_push (const clap_output_events_t* list,
                                      const clap_event_header_t* event)
{
	return clap_test_events_push ((clap_test_events_t*)list->ctx, event);
}

void clap_test_events_init (clap_test_events_t* events)
{
	/* The input and output interfaces both point at the same list, so one list can serve either as
	   a process input or as an output to be read afterwards. */
	events->count = 0;
	events->used = 0;
	events->input.ctx = events;
	events->input.size = events_size;
	events->input.get = events_get;
	events->output.ctx = events;
	events->output.try_push = events_try_push;
}

void clap_test_events_clear (clap_test_events_t* events)
{
	events->count = 0;
	events->used = 0;
}

bool clap_test_events_push (clap_test_events_t* events, const clap_event_header_t* event)
{
	/* Each event starts 8-byte aligned, as its doubles and pointers need. */
	const uint32_t at = (events->used + 7u) & ~7u;
	/* On a null event, a full offsets table or too little storage, nothing changes and false is
	   returned. For example, with used = 20 and a 56-byte event, the event goes at 24 and used
	   becomes 80. */
	if (!event || events->count >= CLAP_TEST_MAX_EVENTS || at + event->size > CLAP_TEST_EVENT_BYTES)
		return false;
	memcpy (events->storage + at, event, event->size);
	events->offsets[events->count++] = at;
	events->used = at + event->size;
	return true;
}

const clap_event_header_t* clap_test_events_get (const clap_test_events_t* events, uint32_t index)
{
	/* Out-of-range indices yield NULL. */
	if (index >= events->count)
		return NULL;
	return (const clap_event_header_t*)(const void*)(events->storage + events->offsets[index]);
}

/* Streams */

static int64_t CLAP_ABI stream_read (const clap_istream_t* stream, void* buffer, uint64_t size)
{
	clap_test_stream_t* s = (clap_test_stream_t*)stream->ctx;
	++s->calls;
	/* Once position reaches fail_at, this and every later read returns -1; fail_at = -1 disables
	   it. */
	if (s->fail_at >= 0 && s->position >= (size_t)s->fail_at)
		return -1;
	/* n is the smallest of what remains, what was asked and step: size 10, position 8, step 4 and
	   a request of 100 give 2, and the next read gives 0. */
	size_t n = s->size - s->position;
	if (n > size)
		n = (size_t)size;
	if (n > s->step)
		n = s->step;
	memcpy (buffer, s->data + s->position, n);
	s->position += n;
	return (int64_t)n;
}

static int64_t CLAP_ABI stream_write (const clap_ostream_t* stream, const void* buffer,
                                      uint64_t size)
{
	clap_test_stream_t* s = (clap_test_stream_t*)stream->ctx;
	++s->calls;
	/* Writes fail once the stored size reaches fail_at, so a test can cut a save short at a chosen
	   byte. */
	if (s->fail_at >= 0 && s->size >= (size_t)s->fail_at)
		return -1;
	/* At most step bytes are taken per call, so callers have to loop on short writes. */
	size_t n = size < s->step ? (size_t)size : s->step;
	if (s->size + n > s->capacity)
	{
		/* Capacity grows to twice what is needed: size 6 plus n = 4 gives 20. If realloc fails,
		   the old buffer stays and -1 is returned. */
		const size_t capacity = (s->size + n) * 2;
		unsigned char* data = (unsigned char*)realloc (s->data, capacity);
		if (!data)
			return -1;
		s->data = data;
		s->capacity = capacity;
	}
	memcpy (s->data + s->size, buffer, n);
	s->size += n;
	return (int64_t)n;
}

void clap_test_stream_init (clap_test_stream_t* stream, size_t step)
{
	memset (stream, 0, sizeof *stream);
	/* A step of 0 becomes 1, so reads and writes always make progress. */
	stream->step = step ? step : 1;
	stream->fail_at = -1;
	stream->input.ctx = stream;
	stream->input.read = stream_read;
	stream->output.ctx = stream;
	stream->output.write = stream_write;
}

void clap_test_stream_set (clap_test_stream_t* stream, const void* data, size_t size)
{
	/* At least one byte is allocated, so that realloc is never asked for size 0. The contents are
	   replaced and the read position rewinds, while step, fail_at and calls are kept. */
	stream->data = (unsigned char*)realloc (stream->data, size ? size : 1);
	if (size)
		memcpy (stream->data, data, size);
	stream->size = size;
	stream->capacity = size;
	stream->position = 0;
}

void clap_test_stream_free (clap_test_stream_t* stream)
{
	/* Afterwards the stream can still be written, since realloc starts again from a NULL buffer. */
	free (stream->data);
	stream->data = NULL;
	stream->size = stream->capacity = stream->position = 0;
}
