/*
 * Declares in plain C the CLAP structures, function-pointer tables, ID strings and flag values
 * that the plug-in and its test host exchange, and checks at compile time the sizes and offsets
 * they take on 64-bit targets. A host reaches the plug-in through clap_plugin_entry and asks
 * get_factory for a factory by ID string; the plug-in factory then creates clap_plugin objects.
 * From then on each side asks the other's get_extension for tables named by the CLAP_EXT_ strings.
 * Every callback takes its owning object as first argument, so implementations find their state
 * through plugin_data, host_data, ctx or similar pointers. clap_version_is_compatible is the only
 * function defined here.
 */
#pragma once
/* The CLAP binary interface (version 1.x) as far as this plug-in and its test host use it: the
 * entry, the plug-in factory, the plug-in and host objects, events and streams, the extensions
 * we offer or ask for, and the preset-discovery factory. Written from the public description
 * of the interface; layouts are checked below for the 64-bit targets we build (LP64 Linux and
 * LLP64 Windows agree on every one of them). Plain C, so that a C host compiles it too. */

#include <stddef.h>
#include <stdint.h>
#ifndef __cplusplus
#include <stdbool.h>
#endif

#if defined _WIN32 || defined __CYGWIN__
/* The calling convention of every function pointer below. On Windows __cdecl is spelled out so
   both sides agree; elsewhere the platform default applies. */
#define CLAP_ABI __cdecl
#else
#define CLAP_ABI
#endif

#ifdef __cplusplus
/* Maps the layout checks to static_assert in C++ and to _Static_assert in C11, so the same checks
   run whichever language includes the header. */
#define CLAP_LAYOUT(cond, what) static_assert (cond, what)
extern "C" {
#else
#define CLAP_LAYOUT(cond, what) _Static_assert(cond, what)
#endif

/* Version: a host or plug-in of major version 1 or later speaks this interface. */
typedef struct clap_version
{
	uint32_t major;
	uint32_t minor;
	uint32_t revision;
} clap_version_t;
/* The version this header describes, 1.2.0, which CLAP_VERSION_INIT fills in brace by brace. */
#define CLAP_VERSION_MAJOR 1
#define CLAP_VERSION_MINOR 2
#define CLAP_VERSION_REVISION 0
#define CLAP_VERSION_INIT                                                                          \
	{                                                                                              \
		CLAP_VERSION_MAJOR, CLAP_VERSION_MINOR, CLAP_VERSION_REVISION                              \
	}
/* Only the major number counts. 1.0.0, 1.2.0 and 2.0.0 all pass and 0.9.0 does not; minor and
   revision never refuse a peer. */
static inline bool clap_version_is_compatible (clap_version_t v) { return v.major >= 1; }

typedef uint32_t clap_id;
/* All bits set (4294967295). It marks a clap_id field that names nothing, so real ids stay below
   it. */
#define CLAP_INVALID_ID UINT32_MAX

enum
{
	/* Lengths of the char arrays embedded in the info structs, terminator included. A name holds
	   at most 255 bytes of text. */
	CLAP_NAME_SIZE = 256,
	CLAP_PATH_SIZE = 1024,
};

/* Entry and factories */

typedef struct clap_plugin_entry
{
	clap_version_t clap_version;
	bool (CLAP_ABI* init) (const char* plugin_path);
	void (CLAP_ABI* deinit) (void);
	/* Returns an untyped pointer, which the caller casts by the ID it passed;
	   CLAP_PLUGIN_FACTORY_ID goes with clap_plugin_factory_t. */
	const void*(CLAP_ABI* get_factory) (const char* factory_id);
} clap_plugin_entry_t;

typedef struct clap_plugin_descriptor
{
	clap_version_t clap_version;
	const char* id;
	const char* name;
	const char* vendor;
	const char* url;
	const char* manual_url;
	const char* support_url;
	const char* version;
	const char* description;
	/* Ends with a null pointer instead of carrying a count. */
	const char* const* features; /* null-terminated */
} clap_plugin_descriptor_t;

/* Events */

typedef struct clap_event_header
{
	/* Events of every type begin with this header. size covers the whole event, so a reader can
	   step over a type it does not know. */
	uint32_t size; /* of the whole event */
	uint32_t time; /* sample offset in the block */
	uint16_t space_id;
	uint16_t type;
	uint32_t flags;
} clap_event_header_t;

#define CLAP_CORE_EVENT_SPACE_ID 0
enum
{
	CLAP_EVENT_IS_LIVE = 1 << 0,
	CLAP_EVENT_DONT_RECORD = 1 << 1,
};
enum
{
	/* Values of header.type. They mean these kinds only when space_id is CLAP_CORE_EVENT_SPACE_ID,
	   0. */
	CLAP_EVENT_NOTE_ON = 0,
	CLAP_EVENT_NOTE_OFF = 1,
	CLAP_EVENT_NOTE_CHOKE = 2,
	CLAP_EVENT_NOTE_END = 3,
	CLAP_EVENT_NOTE_EXPRESSION = 4,
	CLAP_EVENT_PARAM_VALUE = 5,
	CLAP_EVENT_PARAM_MOD = 6,
	CLAP_EVENT_PARAM_GESTURE_BEGIN = 7,
	CLAP_EVENT_PARAM_GESTURE_END = 8,
	CLAP_EVENT_TRANSPORT = 9,
	CLAP_EVENT_MIDI = 10,
	CLAP_EVENT_MIDI_SYSEX = 11,
	CLAP_EVENT_MIDI2 = 12,
};

typedef struct clap_event_note
{
	clap_event_header_t header;
	int32_t note_id;
	int16_t port_index;
	int16_t channel;
	int16_t key;
	double velocity;
} clap_event_note_t;

typedef struct clap_event_param_value
{
	clap_event_header_t header;
	clap_id param_id;
	void* cookie;
	int32_t note_id;
	int16_t port_index;
	int16_t channel;
	int16_t key;
	double value;
} clap_event_param_value_t;

typedef struct clap_event_param_gesture
{
	clap_event_header_t header;
	clap_id param_id;
} clap_event_param_gesture_t;

typedef int64_t clap_beattime;
typedef int64_t clap_sectime;
/* Beat and second positions are integers with 31 fraction bits. 1.5 beats is 1.5 × 2^31 =
   3221225472, and dividing by the factor gives the value back. */
#define CLAP_BEATTIME_FACTOR (1LL << 31)
#define CLAP_SECTIME_FACTOR (1LL << 31)
enum
{
	/* Bits in clap_event_transport.flags. The HAS_ bits tell which groups of fields hold values. */
	CLAP_TRANSPORT_HAS_TEMPO = 1 << 0,
	CLAP_TRANSPORT_HAS_BEATS_TIMELINE = 1 << 1,
	CLAP_TRANSPORT_HAS_SECONDS_TIMELINE = 1 << 2,
	CLAP_TRANSPORT_HAS_TIME_SIGNATURE = 1 << 3,
	CLAP_TRANSPORT_IS_PLAYING = 1 << 4,
	CLAP_TRANSPORT_IS_RECORDING = 1 << 5,
	CLAP_TRANSPORT_IS_LOOP_ACTIVE = 1 << 6,
	CLAP_TRANSPORT_IS_WITHIN_PRE_ROLL = 1 << 7,
};
typedef struct clap_event_transport
{
	clap_event_header_t header;
	uint32_t flags;
	clap_beattime song_pos_beats;
	clap_sectime song_pos_seconds;
	double tempo;
	double tempo_inc;
	clap_beattime loop_start_beats;
	clap_beattime loop_end_beats;
	clap_sectime loop_start_seconds;
	clap_sectime loop_end_seconds;
	clap_beattime bar_start;
	int32_t bar_number;
	uint16_t tsig_num;
	uint16_t tsig_denom;
} clap_event_transport_t;

typedef struct clap_event_midi
{
	clap_event_header_t header;
	uint16_t port_index;
	/* Exactly three MIDI bytes; sysex has its own event type in the enum above. */
	uint8_t data[3];
} clap_event_midi_t;

typedef struct clap_input_events
{
	/* The list's own state. The callbacks get the list back as their first argument and find their
	   data through ctx. */
	void* ctx;
	uint32_t (CLAP_ABI* size) (const struct clap_input_events* list);
	const clap_event_header_t*(CLAP_ABI* get) (const struct clap_input_events* list,
	                                           uint32_t index);
} clap_input_events_t;

typedef struct clap_output_events
{
	void* ctx;
	/* Returns false when the event was not queued. */
	bool (CLAP_ABI* try_push) (const struct clap_output_events* list,
	                           const clap_event_header_t* event);
} clap_output_events_t;

/* Processing */

typedef struct clap_audio_buffer
{
	/* Arrays of channel_count channel pointers, for 32-bit or 64-bit samples. */
	float** data32;
	double** data64;
	uint32_t channel_count;
	uint32_t latency;
	/* One bit per channel, so only channels 0 to 63 can be marked. */
	uint64_t constant_mask;
} clap_audio_buffer_t;

enum
{
	/* Results of process; 0 reports an error. */
	CLAP_PROCESS_ERROR = 0,
	CLAP_PROCESS_CONTINUE = 1,
	CLAP_PROCESS_CONTINUE_IF_NOT_QUIET = 2,
	CLAP_PROCESS_TAIL = 3,
	CLAP_PROCESS_SLEEP = 4,
};
typedef int32_t clap_process_status;

typedef struct clap_process
{
	int64_t steady_time;
	uint32_t frames_count;
	const clap_event_transport_t* transport;
	const clap_audio_buffer_t* audio_inputs;
	clap_audio_buffer_t* audio_outputs;
	uint32_t audio_inputs_count;
	uint32_t audio_outputs_count;
	const clap_input_events_t* in_events;
	const clap_output_events_t* out_events;
} clap_process_t;

/* Host and plug-in */

typedef struct clap_host
{
	clap_version_t clap_version;
	void* host_data;
	const char* name;
	const char* vendor;
	const char* url;
	const char* version;
	/* The host's extension lookup by one of the CLAP_EXT_ strings. The plug-in's get_extension is
	   its counterpart. */
	const void*(CLAP_ABI* get_extension) (const struct clap_host* host, const char* extension_id);
	void (CLAP_ABI* request_restart) (const struct clap_host* host);
	void (CLAP_ABI* request_process) (const struct clap_host* host);
	void (CLAP_ABI* request_callback) (const struct clap_host* host);
} clap_host_t;

typedef struct clap_plugin
{
	const clap_plugin_descriptor_t* desc;
	/* Left for the plug-in's own object. Every callback receives the clap_plugin pointer and
	   reaches that object through this field. */
	void* plugin_data;
	bool (CLAP_ABI* init) (const struct clap_plugin* plugin);
	void (CLAP_ABI* destroy) (const struct clap_plugin* plugin);
	/* min_frames_count and max_frames_count bound the frames_count of the clap_process calls that
	   follow. */
	bool (CLAP_ABI* activate) (const struct clap_plugin* plugin, double sample_rate,
	                           uint32_t min_frames_count, uint32_t max_frames_count);
	void (CLAP_ABI* deactivate) (const struct clap_plugin* plugin);
	bool (CLAP_ABI* start_processing) (const struct clap_plugin* plugin);
	void (CLAP_ABI* stop_processing) (const struct clap_plugin* plugin);
	void (CLAP_ABI* reset) (const struct clap_plugin* plugin);
	clap_process_status (CLAP_ABI* process) (const struct clap_plugin* plugin,
	                                         const clap_process_t* process);
	const void*(CLAP_ABI* get_extension) (const struct clap_plugin* plugin, const char* id);
	void (CLAP_ABI* on_main_thread) (const struct clap_plugin* plugin);
} clap_plugin_t;

#define CLAP_PLUGIN_FACTORY_ID "clap.plugin-factory"
typedef struct clap_plugin_factory
{
	uint32_t (CLAP_ABI* get_plugin_count) (const struct clap_plugin_factory* factory);
	const clap_plugin_descriptor_t*(CLAP_ABI* get_plugin_descriptor) (
	    const struct clap_plugin_factory* factory, uint32_t index);
	const clap_plugin_t*(CLAP_ABI* create_plugin) (const struct clap_plugin_factory* factory,
	                                               const clap_host_t* host, const char* plugin_id);
} clap_plugin_factory_t;

/* Streams: either call may move fewer bytes than asked; 0 read is the end, -1 an error. */

typedef struct clap_istream
{
	void* ctx;
	int64_t (CLAP_ABI* read) (const struct clap_istream* stream, void* buffer, uint64_t size);
} clap_istream_t;

typedef struct clap_ostream
{
	void* ctx;
	int64_t (CLAP_ABI* write) (const struct clap_ostream* stream, const void* buffer,
	                           uint64_t size);
} clap_ostream_t;

/* Extensions: audio ports */

#define CLAP_EXT_AUDIO_PORTS "clap.audio-ports"
/* Values for port_type. */
#define CLAP_PORT_MONO "mono"
#define CLAP_PORT_STEREO "stereo"
enum
{
	/* Bits for clap_audio_port_info.flags. */
	CLAP_AUDIO_PORT_IS_MAIN = 1 << 0,
	CLAP_AUDIO_PORT_SUPPORTS_64BITS = 1 << 1,
	CLAP_AUDIO_PORT_PREFERS_64BITS = 1 << 2,
	CLAP_AUDIO_PORT_REQUIRES_COMMON_SAMPLE_SIZE = 1 << 3,
};
typedef struct clap_audio_port_info
{
	clap_id id;
	char name[CLAP_NAME_SIZE];
	uint32_t flags;
	uint32_t channel_count;
	const char* port_type;
	clap_id in_place_pair;
} clap_audio_port_info_t;
typedef struct clap_plugin_audio_ports
{
	uint32_t (CLAP_ABI* count) (const clap_plugin_t* plugin, bool is_input);
	bool (CLAP_ABI* get) (const clap_plugin_t* plugin, uint32_t index, bool is_input,
	                      clap_audio_port_info_t* info);
} clap_plugin_audio_ports_t;

/* Audio ports configurations: the mono and stereo layouts a host may choose between. */
#define CLAP_EXT_AUDIO_PORTS_CONFIG "clap.audio-ports-config"
typedef struct clap_audio_ports_config
{
	clap_id id;
	char name[CLAP_NAME_SIZE];
	uint32_t input_port_count;
	uint32_t output_port_count;
	bool has_main_input;
	uint32_t main_input_channel_count;
	const char* main_input_port_type;
	bool has_main_output;
	uint32_t main_output_channel_count;
	const char* main_output_port_type;
} clap_audio_ports_config_t;
typedef struct clap_plugin_audio_ports_config
{
	uint32_t (CLAP_ABI* count) (const clap_plugin_t* plugin);
	bool (CLAP_ABI* get) (const clap_plugin_t* plugin, uint32_t index,
	                      clap_audio_ports_config_t* config);
	bool (CLAP_ABI* select) (const clap_plugin_t* plugin, clap_id config_id);
} clap_plugin_audio_ports_config_t;

/* Parameters: values are plain values within [min_value, max_value]. */

#define CLAP_EXT_PARAMS "clap.params"
enum
{
	/* Bit positions of clap_param_info.flags. The gaps, bits 6 to 9 and 11 to 14, are not declared
	   here. */
	CLAP_PARAM_IS_STEPPED = 1 << 0,
	CLAP_PARAM_IS_PERIODIC = 1 << 1,
	CLAP_PARAM_IS_HIDDEN = 1 << 2,
	CLAP_PARAM_IS_READONLY = 1 << 3,
	CLAP_PARAM_IS_BYPASS = 1 << 4,
	CLAP_PARAM_IS_AUTOMATABLE = 1 << 5,
	CLAP_PARAM_IS_MODULATABLE = 1 << 10,
	CLAP_PARAM_REQUIRES_PROCESS = 1 << 15,
	CLAP_PARAM_IS_ENUM = 1 << 16,
};
typedef uint32_t clap_param_info_flags;
typedef struct clap_param_info
{
	clap_id id;
	clap_param_info_flags flags;
	void* cookie;
	char name[CLAP_NAME_SIZE];
	char module[CLAP_PATH_SIZE];
	double min_value;
	double max_value;
	double default_value;
} clap_param_info_t;
typedef struct clap_plugin_params
{
	uint32_t (CLAP_ABI* count) (const clap_plugin_t* plugin);
	bool (CLAP_ABI* get_info) (const clap_plugin_t* plugin, uint32_t param_index,
	                           clap_param_info_t* param_info);
	/* Looked up by clap_id, while get_info takes a position from 0 to count - 1. */
	bool (CLAP_ABI* get_value) (const clap_plugin_t* plugin, clap_id param_id, double* out_value);
	bool (CLAP_ABI* value_to_text) (const clap_plugin_t* plugin, clap_id param_id, double value,
	                                char* out_buffer, uint32_t out_buffer_capacity);
	bool (CLAP_ABI* text_to_value) (const clap_plugin_t* plugin, clap_id param_id,
	                                const char* param_value_text, double* out_value);
	/* Passes parameter events in and out outside of process. */
	void (CLAP_ABI* flush) (const clap_plugin_t* plugin, const clap_input_events_t* in,
	                        const clap_output_events_t* out);
} clap_plugin_params_t;
enum
{
	/* Bits for clap_host_params.rescan and clear. */
	CLAP_PARAM_RESCAN_VALUES = 1 << 0,
	CLAP_PARAM_RESCAN_TEXT = 1 << 1,
	CLAP_PARAM_RESCAN_INFO = 1 << 2,
	CLAP_PARAM_RESCAN_ALL = 1 << 3,
};
typedef struct clap_host_params
{
	void (CLAP_ABI* rescan) (const clap_host_t* host, uint32_t flags);
	void (CLAP_ABI* clear) (const clap_host_t* host, clap_id param_id, uint32_t flags);
	void (CLAP_ABI* request_flush) (const clap_host_t* host);
} clap_host_params_t;

/* State */

#define CLAP_EXT_STATE "clap.state"
typedef struct clap_plugin_state
{
	/* The plug-in's state goes out through an ostream and comes back through an istream, as bytes
	   only. */
	bool (CLAP_ABI* save) (const clap_plugin_t* plugin, const clap_ostream_t* stream);
	bool (CLAP_ABI* load) (const clap_plugin_t* plugin, const clap_istream_t* stream);
} clap_plugin_state_t;
typedef struct clap_host_state
{
	void (CLAP_ABI* mark_dirty) (const clap_host_t* host);
} clap_host_state_t;

/* Latency, tail, render */

#define CLAP_EXT_LATENCY "clap.latency"
typedef struct clap_plugin_latency
{
	uint32_t (CLAP_ABI* get) (const clap_plugin_t* plugin);
} clap_plugin_latency_t;
typedef struct clap_host_latency
{
	void (CLAP_ABI* changed) (const clap_host_t* host);
} clap_host_latency_t;

#define CLAP_EXT_TAIL "clap.tail"
typedef struct clap_plugin_tail
{
	uint32_t (CLAP_ABI* get) (const clap_plugin_t* plugin);
} clap_plugin_tail_t;

#define CLAP_EXT_RENDER "clap.render"
enum
{
	CLAP_RENDER_REALTIME = 0,
	CLAP_RENDER_OFFLINE = 1,
};
typedef int32_t clap_plugin_render_mode;
typedef struct clap_plugin_render
{
	bool (CLAP_ABI* has_hard_realtime_requirement) (const clap_plugin_t* plugin);
	bool (CLAP_ABI* set) (const clap_plugin_t* plugin, clap_plugin_render_mode mode);
} clap_plugin_render_t;

/* Note ports */

#define CLAP_EXT_NOTE_PORTS "clap.note-ports"
enum
{
	/* Bits for supported_dialects; preferred_dialect holds one of them. */
	CLAP_NOTE_DIALECT_CLAP = 1 << 0,
	CLAP_NOTE_DIALECT_MIDI = 1 << 1,
	CLAP_NOTE_DIALECT_MIDI_MPE = 1 << 2,
	CLAP_NOTE_DIALECT_MIDI2 = 1 << 3,
};
typedef struct clap_note_port_info
{
	clap_id id;
	uint32_t supported_dialects;
	uint32_t preferred_dialect;
	char name[CLAP_NAME_SIZE];
} clap_note_port_info_t;
typedef struct clap_plugin_note_ports
{
	uint32_t (CLAP_ABI* count) (const clap_plugin_t* plugin, bool is_input);
	bool (CLAP_ABI* get) (const clap_plugin_t* plugin, uint32_t index, bool is_input,
	                      clap_note_port_info_t* info);
} clap_plugin_note_ports_t;

/* Threads, log, timers, file descriptors */

#define CLAP_EXT_THREAD_CHECK "clap.thread-check"
typedef struct clap_host_thread_check
{
	bool (CLAP_ABI* is_main_thread) (const clap_host_t* host);
	bool (CLAP_ABI* is_audio_thread) (const clap_host_t* host);
} clap_host_thread_check_t;

#define CLAP_EXT_LOG "clap.log"
enum
{
	CLAP_LOG_DEBUG = 0,
	CLAP_LOG_INFO = 1,
	CLAP_LOG_WARNING = 2,
	CLAP_LOG_ERROR = 3,
	CLAP_LOG_FATAL = 4,
	CLAP_LOG_HOST_MISBEHAVING = 5,
	CLAP_LOG_PLUGIN_MISBEHAVING = 6,
};
typedef int32_t clap_log_severity;
typedef struct clap_host_log
{
	void (CLAP_ABI* log) (const clap_host_t* host, clap_log_severity severity, const char* msg);
} clap_host_log_t;

#define CLAP_EXT_TIMER_SUPPORT "clap.timer-support"
typedef struct clap_plugin_timer_support
{
	/* Called with the id that register_timer wrote into its timer_id argument. */
	void (CLAP_ABI* on_timer) (const clap_plugin_t* plugin, clap_id timer_id);
} clap_plugin_timer_support_t;
typedef struct clap_host_timer_support
{
	bool (CLAP_ABI* register_timer) (const clap_host_t* host, uint32_t period_ms,
	                                 clap_id* timer_id);
	bool (CLAP_ABI* unregister_timer) (const clap_host_t* host, clap_id timer_id);
} clap_host_timer_support_t;

#define CLAP_EXT_POSIX_FD_SUPPORT "clap.posix-fd-support"
enum
{
	/* Bits that combine in clap_posix_fd_flags_t when a descriptor is registered and when it is
	   reported. */
	CLAP_POSIX_FD_READ = 1 << 0,
	CLAP_POSIX_FD_WRITE = 1 << 1,
	CLAP_POSIX_FD_ERROR = 1 << 2,
};
typedef uint32_t clap_posix_fd_flags_t;
typedef struct clap_plugin_posix_fd_support
{
	void (CLAP_ABI* on_fd) (const clap_plugin_t* plugin, int fd, clap_posix_fd_flags_t flags);
} clap_plugin_posix_fd_support_t;
typedef struct clap_host_posix_fd_support
{
	bool (CLAP_ABI* register_fd) (const clap_host_t* host, int fd, clap_posix_fd_flags_t flags);
	bool (CLAP_ABI* modify_fd) (const clap_host_t* host, int fd, clap_posix_fd_flags_t flags);
	bool (CLAP_ABI* unregister_fd) (const clap_host_t* host, int fd);
} clap_host_posix_fd_support_t;

/* GUI: sizes in physical pixels for X11 and Win32. */

#define CLAP_EXT_GUI "clap.gui"
#define CLAP_WINDOW_API_WIN32 "win32"
#define CLAP_WINDOW_API_COCOA "cocoa"
#define CLAP_WINDOW_API_X11 "x11"
#define CLAP_WINDOW_API_WAYLAND "wayland"
/* unsigned long is 8 bytes on LP64 Linux and 4 on LLP64 Windows. The union is 8 bytes either way
   because of its pointers, so clap_window_t keeps one size on both. */
typedef unsigned long clap_xwnd;
typedef struct clap_window
{
	const char* api;
	union
	{
		void* cocoa;
		clap_xwnd x11;
		void* win32;
		void* ptr;
	};
} clap_window_t;
typedef struct clap_gui_resize_hints
{
	bool can_resize_horizontally;
	bool can_resize_vertically;
	bool preserve_aspect_ratio;
	uint32_t aspect_ratio_width;
	uint32_t aspect_ratio_height;
} clap_gui_resize_hints_t;
typedef struct clap_plugin_gui
{
	bool (CLAP_ABI* is_api_supported) (const clap_plugin_t* plugin, const char* api,
	                                   bool is_floating);
	bool (CLAP_ABI* get_preferred_api) (const clap_plugin_t* plugin, const char** api,
	                                    bool* is_floating);
	bool (CLAP_ABI* create) (const clap_plugin_t* plugin, const char* api, bool is_floating);
	void (CLAP_ABI* destroy) (const clap_plugin_t* plugin);
	bool (CLAP_ABI* set_scale) (const clap_plugin_t* plugin, double scale);
	bool (CLAP_ABI* get_size) (const clap_plugin_t* plugin, uint32_t* width, uint32_t* height);
	bool (CLAP_ABI* can_resize) (const clap_plugin_t* plugin);
	bool (CLAP_ABI* get_resize_hints) (const clap_plugin_t* plugin, clap_gui_resize_hints_t* hints);
	bool (CLAP_ABI* adjust_size) (const clap_plugin_t* plugin, uint32_t* width, uint32_t* height);
	bool (CLAP_ABI* set_size) (const clap_plugin_t* plugin, uint32_t width, uint32_t height);
	bool (CLAP_ABI* set_parent) (const clap_plugin_t* plugin, const clap_window_t* window);
	bool (CLAP_ABI* set_transient) (const clap_plugin_t* plugin, const clap_window_t* window);
	void (CLAP_ABI* suggest_title) (const clap_plugin_t* plugin, const char* title);
	bool (CLAP_ABI* show) (const clap_plugin_t* plugin);
	bool (CLAP_ABI* hide) (const clap_plugin_t* plugin);
} clap_plugin_gui_t;
typedef struct clap_host_gui
{
	void (CLAP_ABI* resize_hints_changed) (const clap_host_t* host);
	bool (CLAP_ABI* request_resize) (const clap_host_t* host, uint32_t width, uint32_t height);
	bool (CLAP_ABI* request_show) (const clap_host_t* host);
	bool (CLAP_ABI* request_hide) (const clap_host_t* host);
	void (CLAP_ABI* closed) (const clap_host_t* host, bool was_destroyed);
} clap_host_gui_t;

/* Presets: discovery factory and loading */

#define CLAP_EXT_PRESET_LOAD "clap.preset-load/2"
/* A second ID string for the same table layout. A get_extension that accepts both strings answers
   hosts that use either. */
#define CLAP_EXT_PRESET_LOAD_COMPAT "clap.preset-load.draft/2"
typedef struct clap_plugin_preset_load
{
	bool (CLAP_ABI* from_location) (const clap_plugin_t* plugin, uint32_t location_kind,
	                                const char* location, const char* load_key);
} clap_plugin_preset_load_t;
typedef struct clap_host_preset_load
{
	void (CLAP_ABI* on_error) (const clap_host_t* host, uint32_t location_kind,
	                           const char* location, const char* load_key, int32_t os_error,
	                           const char* msg);
	void (CLAP_ABI* loaded) (const clap_host_t* host, uint32_t location_kind, const char* location,
	                         const char* load_key);
} clap_host_preset_load_t;

#define CLAP_PRESET_DISCOVERY_FACTORY_ID "clap.preset-discovery-factory/2"
/* Likewise a second ID for the same factory layout. */
#define CLAP_PRESET_DISCOVERY_FACTORY_ID_COMPAT "clap.preset-discovery-factory/draft-2"
enum
{
	/* Values of location_kind and of clap_preset_discovery_location.kind. */
	CLAP_PRESET_DISCOVERY_LOCATION_FILE = 0,
	CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN = 1,
};
enum
{
	/* Flag bits for locations, soundpacks and set_flags. */
	CLAP_PRESET_DISCOVERY_IS_FACTORY_CONTENT = 1 << 0,
	CLAP_PRESET_DISCOVERY_IS_USER_CONTENT = 1 << 1,
	CLAP_PRESET_DISCOVERY_IS_DEMO_CONTENT = 1 << 2,
	CLAP_PRESET_DISCOVERY_IS_FAVORITE = 1 << 3,
};
typedef uint64_t clap_timestamp;
typedef struct clap_universal_plugin_id
{
	const char* abi;
	const char* id;
} clap_universal_plugin_id_t;
typedef struct clap_preset_discovery_metadata_receiver
{
	void* receiver_data;
	void (CLAP_ABI* on_error) (const struct clap_preset_discovery_metadata_receiver* receiver,
	                           int32_t os_error, const char* error_message);
	bool (CLAP_ABI* begin_preset) (const struct clap_preset_discovery_metadata_receiver* receiver,
	                               const char* name, const char* load_key);
	void (CLAP_ABI* add_plugin_id) (const struct clap_preset_discovery_metadata_receiver* receiver,
	                                const clap_universal_plugin_id_t* plugin_id);
	void (CLAP_ABI* set_soundpack_id) (
	    const struct clap_preset_discovery_metadata_receiver* receiver, const char* soundpack_id);
	void (CLAP_ABI* set_flags) (const struct clap_preset_discovery_metadata_receiver* receiver,
	                            uint32_t flags);
	void (CLAP_ABI* add_creator) (const struct clap_preset_discovery_metadata_receiver* receiver,
	                              const char* creator);
	void (CLAP_ABI* set_description) (
	    const struct clap_preset_discovery_metadata_receiver* receiver, const char* description);
	void (CLAP_ABI* set_timestamps) (const struct clap_preset_discovery_metadata_receiver* receiver,
	                                 clap_timestamp creation_time,
	                                 clap_timestamp modification_time);
	void (CLAP_ABI* add_feature) (const struct clap_preset_discovery_metadata_receiver* receiver,
	                              const char* feature);
	void (CLAP_ABI* add_extra_info) (const struct clap_preset_discovery_metadata_receiver* receiver,
	                                 const char* key, const char* value);
} clap_preset_discovery_metadata_receiver_t;
typedef struct clap_preset_discovery_filetype
{
	const char* name;
	const char* description;
	const char* file_extension;
} clap_preset_discovery_filetype_t;
typedef struct clap_preset_discovery_location
{
	uint32_t flags;
	const char* name;
	uint32_t kind;
	const char* location;
} clap_preset_discovery_location_t;
typedef struct clap_preset_discovery_soundpack
{
	uint32_t flags;
	const char* id;
	const char* name;
	const char* description;
	const char* homepage_url;
	const char* vendor;
	const char* image_path;
	clap_timestamp release_timestamp;
} clap_preset_discovery_soundpack_t;
typedef struct clap_preset_discovery_provider_descriptor
{
	clap_version_t clap_version;
	const char* id;
	const char* name;
	const char* vendor;
} clap_preset_discovery_provider_descriptor_t;
typedef struct clap_preset_discovery_provider
{
	const clap_preset_discovery_provider_descriptor_t* desc;
	void* provider_data;
	bool (CLAP_ABI* init) (const struct clap_preset_discovery_provider* provider);
	void (CLAP_ABI* destroy) (const struct clap_preset_discovery_provider* provider);
	bool (CLAP_ABI* get_metadata) (const struct clap_preset_discovery_provider* provider,
	                               uint32_t location_kind, const char* location,
	                               const clap_preset_discovery_metadata_receiver_t* receiver);
	const void*(CLAP_ABI* get_extension) (const struct clap_preset_discovery_provider* provider,
	                                      const char* extension_id);
} clap_preset_discovery_provider_t;
typedef struct clap_preset_discovery_indexer
{
	clap_version_t clap_version;
	const char* name;
	const char* vendor;
	const char* url;
	const char* version;
	void* indexer_data;
	bool (CLAP_ABI* declare_filetype) (const struct clap_preset_discovery_indexer* indexer,
	                                   const clap_preset_discovery_filetype_t* filetype);
	bool (CLAP_ABI* declare_location) (const struct clap_preset_discovery_indexer* indexer,
	                                   const clap_preset_discovery_location_t* location);
	bool (CLAP_ABI* declare_soundpack) (const struct clap_preset_discovery_indexer* indexer,
	                                    const clap_preset_discovery_soundpack_t* soundpack);
	const void*(CLAP_ABI* get_extension) (const struct clap_preset_discovery_indexer* indexer,
	                                      const char* extension_id);
} clap_preset_discovery_indexer_t;
typedef struct clap_preset_discovery_factory
{
	uint32_t (CLAP_ABI* count) (const struct clap_preset_discovery_factory* factory);
	const clap_preset_discovery_provider_descriptor_t*(CLAP_ABI* get_descriptor) (
	    const struct clap_preset_discovery_factory* factory, uint32_t index);
	const clap_preset_discovery_provider_t*(CLAP_ABI* create) (
	    const struct clap_preset_discovery_factory* factory,
	    const clap_preset_discovery_indexer_t* indexer, const char* provider_id);
} clap_preset_discovery_factory_t;

/* Layouts, for 64-bit targets: sizes and the offsets a padding mistake would move. */
#if UINTPTR_MAX == UINT64_MAX
CLAP_LAYOUT (sizeof (clap_version_t) == 12, "clap_version");
/* The version's 12 bytes plus 4 of padding put init at 16. deinit and get_factory follow at 24 and
   32, 40 bytes in all. */
CLAP_LAYOUT (sizeof (clap_plugin_entry_t) == 40 && offsetof (clap_plugin_entry_t, init) == 16,
             "clap_plugin_entry");
/* After the padded version, eight string pointers fill 16 to 79. That leaves features at 80 and
   the size at 88. */
CLAP_LAYOUT (sizeof (clap_plugin_descriptor_t) == 88 &&
                 offsetof (clap_plugin_descriptor_t, id) == 16 &&
                 offsetof (clap_plugin_descriptor_t, features) == 80,
             "clap_plugin_descriptor");
/* size 0, time 4, space_id 8, type 10, flags 12: 16 bytes with no padding. */
CLAP_LAYOUT (sizeof (clap_event_header_t) == 16 && offsetof (clap_event_header_t, type) == 10,
             "clap_event_header");
/* After the 16-byte header come note_id 16, port_index 20, channel 22 and key 24. Six padding
   bytes follow so velocity is 8-aligned at 32; 40 bytes in all. */
CLAP_LAYOUT (sizeof (clap_event_note_t) == 40 && offsetof (clap_event_note_t, key) == 24 &&
                 offsetof (clap_event_note_t, velocity) == 32,
             "clap_event_note");
/* param_id at 16 leaves 4 padding bytes before the pointer cookie at 24. Then note_id 32,
   port_index 36, channel 38, key 40, padding to 48 for value, 56 bytes in all. */
CLAP_LAYOUT (sizeof (clap_event_param_value_t) == 56 &&
                 offsetof (clap_event_param_value_t, cookie) == 24 &&
                 offsetof (clap_event_param_value_t, note_id) == 32 &&
                 offsetof (clap_event_param_value_t, value) == 48,
             "clap_event_param_value");
/* Header plus param_id. There is no 8-byte member, so alignment is 4 and there is no tail padding:
   20 bytes. */
CLAP_LAYOUT (sizeof (clap_event_param_gesture_t) == 20, "clap_event_param_gesture");
/* flags at 16 and 4 padding bytes put song_pos_beats at 24. Nine 8-byte fields run to 95, then
   bar_number 96, tsig_num 100, tsig_denom 102, padded to 104. */
CLAP_LAYOUT (sizeof (clap_event_transport_t) == 104 &&
                 offsetof (clap_event_transport_t, song_pos_beats) == 24 &&
                 offsetof (clap_event_transport_t, tempo) == 40 &&
                 offsetof (clap_event_transport_t, bar_number) == 96 &&
                 offsetof (clap_event_transport_t, tsig_denom) == 102,
             "clap_event_transport");
/* port_index 16 and the three bytes 18 to 20, padded to 24 for the header's 4-byte alignment. */
CLAP_LAYOUT (sizeof (clap_event_midi_t) == 24 && offsetof (clap_event_midi_t, data) == 18,
             "clap_event_midi");
/* ctx plus two function pointers, and ctx plus one. */
CLAP_LAYOUT (sizeof (clap_input_events_t) == 24 && sizeof (clap_output_events_t) == 16,
             "event lists");
/* Two pointers, then channel_count 16, latency 20, constant_mask 24: 32 bytes. */
CLAP_LAYOUT (sizeof (clap_audio_buffer_t) == 32 &&
                 offsetof (clap_audio_buffer_t, channel_count) == 16 &&
                 offsetof (clap_audio_buffer_t, constant_mask) == 24,
             "clap_audio_buffer");
/* steady_time 0, frames_count 8 and 4 padding bytes, then transport 16, the buffers 24 and 32, the
   two counts 40 and 44, and the event lists 48 and 56: 64 bytes. */
CLAP_LAYOUT (sizeof (clap_process_t) == 64 && offsetof (clap_process_t, transport) == 16 &&
                 offsetof (clap_process_t, audio_inputs_count) == 40 &&
                 offsetof (clap_process_t, in_events) == 48,
             "clap_process");
/* After the padded version come host_data and four strings (16 to 55), then four function pointers
   from 56 to 87: 88 bytes. */
CLAP_LAYOUT (sizeof (clap_host_t) == 88 && offsetof (clap_host_t, host_data) == 16 &&
                 offsetof (clap_host_t, get_extension) == 56 &&
                 offsetof (clap_host_t, request_callback) == 80,
             "clap_host");
/* Twelve 8-byte pointers. process is the tenth at 72 and on_main_thread the last at 88. */
CLAP_LAYOUT (sizeof (clap_plugin_t) == 96 && offsetof (clap_plugin_t, process) == 72 &&
                 offsetof (clap_plugin_t, on_main_thread) == 88,
             "clap_plugin");
CLAP_LAYOUT (sizeof (clap_plugin_factory_t) == 24, "clap_plugin_factory");
CLAP_LAYOUT (sizeof (clap_istream_t) == 16 && sizeof (clap_ostream_t) == 16, "streams");
/* id 0, name 4 to 259, flags 260, channel_count 264, then 4 padding bytes so port_type sits at
   272. in_place_pair is at 280, padded to 288. */
CLAP_LAYOUT (sizeof (clap_audio_port_info_t) == 288 &&
                 offsetof (clap_audio_port_info_t, flags) == 260 &&
                 offsetof (clap_audio_port_info_t, port_type) == 272 &&
                 offsetof (clap_audio_port_info_t, in_place_pair) == 280,
             "clap_audio_port_info");
/* The counts sit at 260 and 264 and has_main_input at 268, with padding to
   main_input_channel_count at 272 and its port_type at 280. has_main_output is at 288, its channel
   count at 292, its port_type at 296: 304 bytes. */
CLAP_LAYOUT (sizeof (clap_audio_ports_config_t) == 304 &&
                 offsetof (clap_audio_ports_config_t, has_main_input) == 268 &&
                 offsetof (clap_audio_ports_config_t, main_input_port_type) == 280 &&
                 offsetof (clap_audio_ports_config_t, main_output_port_type) == 296,
             "clap_audio_ports_config");
/* id 0, flags 4, cookie 8, name 16 to 271, module 272 to 1295, then min, max and default at 1296,
   1304 and 1312: 1320 bytes. */
CLAP_LAYOUT (sizeof (clap_param_info_t) == 1320 && offsetof (clap_param_info_t, cookie) == 8 &&
                 offsetof (clap_param_info_t, module) == 272 &&
                 offsetof (clap_param_info_t, min_value) == 1296,
             "clap_param_info");
/* Six and three function pointers. */
CLAP_LAYOUT (sizeof (clap_plugin_params_t) == 48 && sizeof (clap_host_params_t) == 24, "params");
/* Three 4-byte fields put name at 12. With no pointer member the size stays 268. */
CLAP_LAYOUT (sizeof (clap_note_port_info_t) == 268 && offsetof (clap_note_port_info_t, name) == 12,
             "clap_note_port_info");
/* The api pointer is at 0 and the 8-byte union at 8. */
CLAP_LAYOUT (sizeof (clap_window_t) == 16 && offsetof (clap_window_t, x11) == 8, "clap_window");
/* Three bools at 0 to 2, padding to 4, then two uint32 to 12. */
CLAP_LAYOUT (sizeof (clap_gui_resize_hints_t) == 12 &&
                 offsetof (clap_gui_resize_hints_t, aspect_ratio_width) == 4,
             "clap_gui_resize_hints");
/* Fifteen and five function pointers. */
CLAP_LAYOUT (sizeof (clap_plugin_gui_t) == 120 && sizeof (clap_host_gui_t) == 40, "gui");
/* Three and two function pointers. */
CLAP_LAYOUT (sizeof (clap_host_posix_fd_support_t) == 24 &&
                 sizeof (clap_host_timer_support_t) == 16,
             "timers and descriptors");
/* receiver_data and ten function pointers: 88 bytes. */
CLAP_LAYOUT (sizeof (clap_preset_discovery_metadata_receiver_t) == 88,
             "clap_preset_discovery_metadata_receiver");
/* flags 0, name 8, kind 16, location 24: 32 bytes. */
CLAP_LAYOUT (sizeof (clap_preset_discovery_location_t) == 32 &&
                 offsetof (clap_preset_discovery_location_t, kind) == 16,
             "clap_preset_discovery_location");
/* flags padded to 8, six string pointers, release_timestamp 56: 64 bytes. */
CLAP_LAYOUT (sizeof (clap_preset_discovery_soundpack_t) == 64, "clap_preset_discovery_soundpack");
/* The padded version, then id 16, name 24, vendor 32: 40 bytes. */
CLAP_LAYOUT (sizeof (clap_preset_discovery_provider_descriptor_t) == 40 &&
                 offsetof (clap_preset_discovery_provider_descriptor_t, id) == 16,
             "clap_preset_discovery_provider_descriptor");
/* desc, provider_data and four function pointers: 48 bytes. */
CLAP_LAYOUT (sizeof (clap_preset_discovery_provider_t) == 48, "clap_preset_discovery_provider");
/* The padded version, four strings from 16, indexer_data 48, then four function pointers to 87: 88
   bytes. */
CLAP_LAYOUT (sizeof (clap_preset_discovery_indexer_t) == 88 &&
                 offsetof (clap_preset_discovery_indexer_t, indexer_data) == 48,
             "clap_preset_discovery_indexer");
#endif

#ifdef __cplusplus
}
#endif
