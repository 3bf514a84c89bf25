-- Ardour's headless session tool: the recorded session again, with silence
-- in, the LV2 plug-in PLUGIN_URI on the stereo track at Cutoff 500 Hz, Gain
-- 6 dB, and the take bounced through it (region fades off) into the
-- session's audio files as "bounced". Prints "instances N": the plug-in
-- instances Ardour runs for the track's two channels.
AudioEngine:set_backend("None (Dummy)", "", "")
AudioEngine:set_device_name("Silence")
load_session(os.getenv("SESSION_DIR"), os.getenv("SESSION_NAME"))
local track = Session:route_by_name("stereo"):to_track()
local plugin = ARDOUR.LuaAPI.new_plugin(Session, os.getenv("PLUGIN_URI"), ARDOUR.PluginType.LV2, "")
assert(not plugin:isnil(), "Ardour finds no LV2 plug-in " .. os.getenv("PLUGIN_URI"))
track:add_processor_by_index(plugin, 0, nil, true)
ARDOUR.LuaAPI.set_processor_param(plugin, 0, 500)
ARDOUR.LuaAPI.set_processor_param(plugin, 1, 6)
print("instances " .. plugin:to_insert():get_count())
-- The glide to the values settles on silence: 150 process cycles (3 s of
-- audio in the dummy backend's cycles of 1024 samples), however busy the
-- machine.
ARDOUR.LuaAPI.wait_for_process_callback(150, 60000)
local take
for region in track:playlist():region_list():iter() do take = region end
take:to_audioregion():set_fade_in_active(false)
take:to_audioregion():set_fade_out_active(false)
local start = take:position():samples()
track:bounce_range(start, start + take:length():samples(), ARDOUR.InterThreadInfo(), track:main_outs(), false,
                   "bounced", false)
close_session()
