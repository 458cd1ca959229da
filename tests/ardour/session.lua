-- Drives Ardour headless (ardour7-lua) for the plug-in test: creates a session, inserts the
-- Gyrelles VST3 or LV2 on a MIDI track, lists its parameters, sets some, records its MIDI output on
-- other MIDI tracks for each tempo while event_logger.lua logs it, then saves, closes and reopens
-- the session and reads the parameters back. It only reports; run_ardour_test.py judges.
--
-- Usage: ardour7-lua session.lua CONFIG.lua
-- CONFIG.lua returns { format, phase, uri, ids, dir, name, rate, block, results, decoy,
--                      params = {{index, value}, ...},
--                      runs = {{bpm, stop_beats}, ...},
--                      record = {bpm, stop_beats, params = {{index, value}, ...},
--                                events = {{sample, status, data1, data2}, ...}, watch = {index, ...}} }
-- format is "VST3" or "LV2". Parameter values are in the host's units: normalised 0..1 for the
-- VST3, plain (as the editor shows them) for the LV2, whose parameters are properties of the
-- plug-in (ids lists their IDs in host order, uri the plug-in's URI). phase is "all", or "record"
-- (stop after the first save, so that the caller can look at and change the saved session) and
-- then "reopen" (reopen the saved session, read it and save it once more).
-- Results, one record a line, tab-separated:
--   CYCLE rate samples            the engine's sample rate and block size
--   PLUGIN name maker             the plug-in as Ardour names it
--   PARAM index name value        every plug-in parameter as Ardour lists it
--   RUN run bpm                   a recording pass starts
--   NOTE run onset len note vel   a recorded note, onset and length in 1/1920 beats
--   STOPPED run sample clock      where the transport stopped, and the logger's sample count then
--   EVENT run clock status d1 d2  a MIDI event the plug-in sent during the pass or after the stop
--   LOGGED run count              events logged so far (the logger holds 16384)
--   RECORDED index value          a watched parameter after the recording pass, as Ardour sees it
--   DECOY ports controllables     Ardour's own saved copies of the values that were overwritten
--   RESTORED index value          a parameter after the session was reopened
--   SAVED                         the session was saved and closed (phases "record" and "reopen")
--   DONE

local cfg = dofile(arg[1])
local lv2 = cfg.format == "LV2"
local phase = cfg.phase or "all"
local out = assert(io.open(cfg.results, "w"))
local function emit(...)
	out:write(table.concat({ ... }, "\t"), "\n")
	out:flush()
end

local function fail(message)
	emit("ERROR", message)
	out:close()
	print("ERROR: " .. message)
	os.exit(1)
end

-- Waits until done() holds, polling every 10 ms; fails after about `seconds` (more on a busy
-- machine, where the sleeps last longer).
local function wait_for(what, done, seconds)
	local waited = 0
	while not done() do
		if waited > seconds then
			fail("timed out waiting for " .. what)
		end
		sleep(0.01)
		waited = waited + 0.01
	end
end

-- The dummy backend at ten times real speed: 8 bars at 120 BPM take about 1.6 s.
local backend = AudioEngine:set_backend("None (Dummy)", "", "")
if not backend then
	fail("no dummy audio backend")
end
backend:set_driver("10x Speed")
if backend:set_buffer_size(cfg.block) ~= 0 then
	fail("the dummy backend refused blocks of " .. cfg.block .. " samples")
end

-- The plug-in's parameters in host order, in the host's units: get(i), set(i, value), and
-- describe(i) giving the name and the value Ardour lists first. A VST3's are plug-in parameters
-- by index; an LV2's are its properties, one automation control each, named "property-" and
-- their URI, and Ardour lists the default from the plug-in's description (its own copy of a
-- property's value is only what was last set through it).
local function parameter_access(insert)
	if not lv2 then
		local plugin = insert:plugin(0)
		return {
			count = plugin:parameter_count(),
			describe = function(i)
				local _, d = plugin:get_parameter_descriptor(i, ARDOUR.ParameterDescriptor())
				return d[2].label, ARDOUR.LuaAPI.get_plugin_insert_param(insert, i, false)
			end,
			get = function(i) return ARDOUR.LuaAPI.get_plugin_insert_param(insert, i, false) end,
			set = function(i, v) return ARDOUR.LuaAPI.set_plugin_insert_param(insert, i, v) end,
		}
	end
	local automatable = insert:to_automatable()
	local byName = {}
	for p in automatable:all_automatable_params():iter() do
		local c = automatable:automation_control(p, false)
		if c and not c:isnil() then
			byName[c:name()] = c
		end
	end
	local controls = {}
	for i, id in ipairs(cfg.ids) do
		controls[i - 1] = byName["property-" .. cfg.uri .. ":" .. id]
		if not controls[i - 1] then
			fail("Ardour shows no control for the LV2 parameter " .. id)
		end
	end
	return {
		count = #cfg.ids,
		describe = function(i) return controls[i]:desc().label, controls[i]:normal() end,
		get = function(i) return controls[i]:get_value() end,
		set = function(i, v)
			controls[i]:set_value(v, PBD.GroupControlDisposition.NoGroup)
			return true
		end,
	}
end

if phase ~= "reopen" then
if not create_session(cfg.dir, cfg.name, cfg.rate) then
	fail("could not create the session")
end

emit("CYCLE", Session:nominal_sample_rate(), Session:get_block_size())

local midi = ARDOUR.DataType("midi")
local function new_midi_track(name)
	local list = Session:new_midi_track(ARDOUR.ChanCount(midi, 1), ARDOUR.ChanCount(midi, 1), false,
		ARDOUR.PluginInfo(), nil, nil, 1, name, ARDOUR.PresentationInfo.max_order,
		ARDOUR.TrackMode.Normal, true, false)
	if list:size() ~= 1 then
		fail("could not add track " .. name)
	end
	return list:front()
end

local seq = new_midi_track("Sequencer")
local proc = ARDOUR.LuaAPI.new_plugin(Session, "Gyrelles",
	lv2 and ARDOUR.PluginType.LV2 or ARDOUR.PluginType.VST3, "")
if proc:isnil() then
	fail("Ardour found no " .. cfg.format .. " plug-in named Gyrelles")
end
if seq:add_processor_by_index(proc, 0, nil, true) ~= 0 then
	fail("could not insert the plug-in")
end
local insert = proc:to_insert()
local plugin = insert:plugin(0)
emit("PLUGIN", plugin:name(), plugin:maker())
local params = parameter_access(insert)

-- Right after the plug-in, a logger of everything it sends, stopped blocks included.
local logger = ARDOUR.LuaAPI.new_plugin(Session, "Gyrelles Test Event Logger", ARDOUR.PluginType.Lua, "")
if logger:isnil() or seq:add_processor_by_index(logger, 1, nil, true) ~= 0 then
	fail("could not insert the event logger")
end
local log_memory = logger:to_insert():plugin(0):to_luaproc():shmem()

for i = 0, params.count - 1 do
	local label, value = params.describe(i)
	emit("PARAM", i, label, string.format("%.6f", value))
end

for _, p in ipairs(cfg.params) do
	if not params.set(p[1], p[2]) then
		fail("could not set parameter " .. p[1])
	end
end

-- Nothing but the plug-in feeds the recording tracks.
seq:input():disconnect_all(nil)
seq:output():disconnect_all(nil)

-- Beats are Temporal::Beats, shown by Lua as "beats:ticks" (1920 ticks a beat).
local function beat_ticks(b)
	local beats, ticks = tostring(b):match("^(-?%d+):(-?%d+)$")
	if not beats then
		fail("unexpected beat format " .. tostring(b))
	end
	return tonumber(beats) * 1920 + tonumber(ticks)
end

local recorders = {}
for n, run in ipairs(cfg.runs) do
	local track = new_midi_track("Record " .. n)
	track:input():disconnect_all(nil)
	track:output():disconnect_all(nil)
	if seq:output():midi(0):connect(track:input():midi(0):name()) ~= 0 then
		fail("could not connect the plug-in's track to " .. track:name())
	end
	recorders[n] = track
end

local function set_tempo(bpm)
	local map = Temporal.TempoMap.fetch_writable()
	map:set_tempo(Temporal.Tempo(bpm, bpm, 4), Temporal.timepos_t(0))
	Temporal.TempoMap.update(map)
end

for n, run in ipairs(cfg.runs) do
	set_tempo(run.bpm)
	for m, track in ipairs(recorders) do
		track:rec_enable_control():set_value(m == n and 1 or 0, PBD.GroupControlDisposition.NoGroup)
	end
	Session:maybe_enable_record(false)
	Session:request_locate(0, false, ARDOUR.LocateTransportDisposition.MustStop,
		ARDOUR.TransportRequestSource.TRS_UI)
	-- Arming and locating take effect in later engine cycles.
	wait_for("the locate", function() return Session:transport_sample() == 0 end, 10)
	wait_for("record arming", function()
		return recorders[n]:rec_enable_control():get_value() == 1
	end, 10)
	sleep(0.1)

	emit("RUN", n, run.bpm)
	local first_event = log_memory:atomic_get_int(0)
	-- The logger stops the transport in the cycle that reaches the end of the pass.
	log_memory:atomic_set_int(2, math.floor(run.stop_beats * 60 / run.bpm * cfg.rate))
	Session:request_roll(ARDOUR.TransportRequestSource.TRS_UI)
	wait_for("the transport to roll", function() return Session:transport_rolling() end, 10)
	wait_for("the transport to stop", function() return not Session:transport_rolling() end, 60)
	local stop_clock = log_memory:atomic_get_int(1)
	emit("STOPPED", n, Session:transport_sample(), stop_clock)

	-- What the plug-in sends in the first stopped blocks ends what still sounded.
	wait_for("blocks after the stop", function()
		return log_memory:atomic_get_int(1) >= stop_clock + 16 * cfg.block
	end, 10)
	local events = log_memory:atomic_get_int(0)
	local log = log_memory:to_int(3):array()
	for i = first_event, events - 1 do
		emit("EVENT", n, log[i * 4 + 1], log[i * 4 + 2], log[i * 4 + 3], log[i * 4 + 4])
	end
	emit("LOGGED", n, events)

	local regions = nil
	wait_for("the recorded region", function()
		regions = recorders[n]:playlist():region_list()
		return regions:size() > 0
	end, 10)
	for region in regions:iter() do
		local base = region:position():ticks() - region:start():ticks()
		local model = region:to_midiregion():model()
		for note in ARDOUR.LuaAPI.note_list(model):iter() do
			emit("NOTE", n, base + beat_ticks(note:time()), beat_ticks(note:length()), note:note(),
				note:velocity())
		end
	end
end

for _, track in ipairs(recorders) do
	track:rec_enable_control():set_value(0, PBD.GroupControlDisposition.NoGroup)
end
Session:disable_record(false, false)

-- Sequencer Record: notes played into the plug-in become its pitch steps. The plug-in writes them
-- as parameter changes from its audio thread; what Ardour shows afterwards is what the host saw.
if cfg.record then
	local source = ARDOUR.LuaAPI.new_plugin(Session, "Gyrelles Test Note Source", ARDOUR.PluginType.Lua, "")
	if source:isnil() or seq:add_processor_by_index(source, 0, nil, true) ~= 0 then
		fail("could not insert the note source")
	end
	local source_memory = source:to_insert():plugin(0):to_luaproc():shmem()
	local list = source_memory:to_int(1):array()
	for i, e in ipairs(cfg.record.events) do
		for k = 1, 4 do
			list[(i - 1) * 4 + k] = e[k]
		end
	end
	source_memory:atomic_set_int(0, #cfg.record.events)
	for _, p in ipairs(cfg.record.params) do
		if not params.set(p[1], p[2]) then
			fail("could not set parameter " .. p[1])
		end
	end
	set_tempo(cfg.record.bpm)
	Session:request_locate(0, false, ARDOUR.LocateTransportDisposition.MustStop,
		ARDOUR.TransportRequestSource.TRS_UI)
	wait_for("the locate", function() return Session:transport_sample() == 0 end, 10)
	sleep(0.1)
	log_memory:atomic_set_int(2, math.floor(cfg.record.stop_beats * 60 / cfg.record.bpm * cfg.rate))
	Session:request_roll(ARDOUR.TransportRequestSource.TRS_UI)
	wait_for("the transport to roll", function() return Session:transport_rolling() end, 10)
	wait_for("the transport to stop", function() return not Session:transport_rolling() end, 60)
	sleep(0.2)
	for _, index in ipairs(cfg.record.watch) do
		emit("RECORDED", index, string.format("%.6f", params.get(index)))
	end
	-- The source stays out of the saved session.
	seq:remove_processor(source, nil, true)
end
Session:save_state("", false, false, false, false, false)
close_session()
if phase == "record" then
	emit("SAVED")
end
end

if phase ~= "record" then
-- Ardour keeps its own copy of every parameter value beside the plug-in's state chunk. Overwrite
-- that copy in the saved file, so the values read after reopening can only have come back through
-- the plug-in's own state restore.
local path = cfg.dir .. "/" .. cfg.name .. ".ardour"
local file = assert(io.open(path, "r"))
local xml = file:read("a")
file:close()
local first, last = xml:find('<Processor [^>]*name="Gyrelles".-</Processor>')
if not first then
	fail("the saved session has no Gyrelles processor")
end
local block = xml:sub(first, last)
local ports, controls
if lv2 then
	-- An LV2's properties are saved as controls without a value: count any that has one.
	local _, valued = block:gsub('<Controllable name="property%-[^>]-value="', "")
	ports, controls = 0, valued
else
	block, ports = block:gsub('(<Port id="%d+" value=")[^"]*"', '%1' .. cfg.decoy .. '"')
	block, controls = block:gsub('(<Controllable [^>]-value=")[^"]*"', '%1' .. cfg.decoy .. '"')
end
emit("DECOY", ports, controls)
file = assert(io.open(path, "w"))
file:write(xml:sub(1, first - 1), block, xml:sub(last + 1))
file:close()

if not load_session(cfg.dir, cfg.name) then
	fail("could not reopen the session")
end
local reopened = Session:route_by_name("Sequencer")
if reopened:isnil() then
	fail("the reopened session has no Sequencer track")
end
local again = reopened:nth_plugin(0)
if again:isnil() or again:name() ~= "Gyrelles" then
	fail("the reopened Sequencer track does not start with the plug-in")
end
local reinsert = again:to_insert()
local reparams = parameter_access(reinsert)
-- Engine cycles after the restore, in which a plug-in reports values it changed itself.
sleep(0.5)
for i = 0, reparams.count - 1 do
	emit("RESTORED", i, string.format("%.6f", reparams.get(i)))
end
if phase == "reopen" then
	-- The reopened plug-in saves its state again: what it restored, as it keeps it, with one value
	-- set now, so that the state differs from the one it was given and is written anew.
	reparams.set(cfg.touch[1], cfg.touch[2])
	sleep(0.3)
	Session:save_state("", false, false, false, false, false)
	emit("SAVED")
end
close_session()
end

emit("DONE")
out:close()
quit()
