-- Ardour's headless session tool: a new session with one stereo track that
-- records 1.5 s of the dummy backend's white noise (a different noise on
-- each input), saved. Arguments by environment: SESSION_DIR, SESSION_NAME.
-- It waits on the engine's process cycles, not the clock, so that a busy
-- machine records as much.
AudioEngine:set_backend("None (Dummy)", "", "")
AudioEngine:set_device_name("Uniform White Noise")
create_session(os.getenv("SESSION_DIR"), os.getenv("SESSION_NAME"), 48000)
local track = Session:new_audio_track(2, 2, nil, 1, "stereo", ARDOUR.PresentationInfo.max_order,
                                      ARDOUR.TrackMode.Normal, true):front()
track:rec_enable_control():set_value(1, PBD.GroupControlDisposition.NoGroup)
Session:maybe_enable_record(false)
Session:request_roll(ARDOUR.TransportRequestSource.TRS_UI)
local cycles = 0
while Session:transport_sample() < 72000 do
  assert(cycles < 20000, "the transport does not roll")
  ARDOUR.LuaAPI.wait_for_process_callback(1, 1000)
  cycles = cycles + 1
end
Session:request_stop(false, false, ARDOUR.TransportRequestSource.TRS_UI)
while Session:transport_rolling() do
  ARDOUR.LuaAPI.wait_for_process_callback(1, 1000)
end
ARDOUR.LuaAPI.wait_for_process_callback(10, 5000)
assert(Session:save_state("", false, false, false, false, false) == 0, "the session was not saved")
close_session()
