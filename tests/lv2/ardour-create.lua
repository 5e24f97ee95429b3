-- A session on the dummy back end: a track recorded from the back end's sine input, our plug-in
-- inserted by URI with Gain and TSModel set, saved. Arguments: session folder, plug-in URI.
local folder, uri = arg[1], arg[2]
local backend = AudioEngine:set_backend ("None (Dummy)", "", "")
backend:set_device_name ("Sine Wave")
assert (create_session (folder, "fw", 48000), "no session")
local track = Session:new_audio_track (1, 2, nil, 1, "amp", ARDOUR.PresentationInfo.max_order,
                                       ARDOUR.TrackMode.Normal, true):front ()
local plugin = ARDOUR.LuaAPI.new_plugin (Session, uri, ARDOUR.PluginType.LV2, "")
assert (not plugin:isnil (), "plug-in not found: " .. uri)
assert (track:add_processor_by_index (plugin, 0, nil, true) == 0, "plug-in not inserted")

-- Controls by label: Ardour counts the control ports, outputs included.
local function control (label)
	local plug = plugin:to_insert ():plugin (0)
	for j = 0, plug:parameter_count () - 1 do
		local n = plug:nth_parameter (j, true)
		if plug:parameter_label (n) == label then return j end
	end
	error ("no control " .. label)
end
assert (ARDOUR.LuaAPI.set_processor_param (plugin, control ("Gain"), 0.8))
assert (ARDOUR.LuaAPI.set_processor_param (plugin, control ("TSModel"), 3))

track:rec_enable_control ():set_value (1, PBD.GroupControlDisposition.NoGroup)
Session:maybe_enable_record (false)
Session:request_roll (ARDOUR.TransportRequestSource.TRS_UI)
os.execute ("sleep 2")
Session:request_stop (false, false, ARDOUR.TransportRequestSource.TRS_UI)
os.execute ("sleep 1")
track:rec_enable_control ():set_value (0, PBD.GroupControlDisposition.NoGroup)
assert (track:playlist ():region_list ():size () == 1, "nothing recorded")
Session:save_state ("", false, false, false, false, false)
close_session ()
print ("ardour-create: ok")
