-- The saved session reopened: our plug-in is there with the settings it was saved with.
-- Arguments: session folder.
local folder = arg[1]
AudioEngine:set_backend ("None (Dummy)", "", "")
assert (load_session (folder, "fw"), "session does not load")
local track = Session:route_by_name ("amp")
assert (not track:isnil (), "no track")
local plugin = track:nth_plugin (0)
assert (not plugin:isnil (), "no plug-in")
local plug = plugin:to_insert ():plugin (0)
local values = {}
for j = 0, plug:parameter_count () - 1 do
	local n = plug:nth_parameter (j, true)
	values[plug:parameter_label (n)] = ARDOUR.LuaAPI.get_processor_param (plugin, j, true)
end
print (string.format ("Gain=%.4f TSModel=%d", values["Gain"], math.floor (values["TSModel"] + 0.5)))
assert (math.abs (values["Gain"] - 0.8) < 1e-4, "Gain")
assert (math.floor (values["TSModel"] + 0.5) == 3, "TSModel")
close_session ()
print ("ardour-reopen: ok")
