ardour {
	["type"]    = "dsp",
	name        = "Gyrelles Test Event Logger",
	category    = "Utility",
	license     = "MIT",
	author      = "Gyrelles",
	description = [[Passes MIDI through and logs every event, with the engine's sample count, in
shared memory that a session script reads and writes: int 0 is the number of events, int 1 the
samples processed so far, int 2 a transport position (in samples, 0 for none) from which the logger
stops the transport, then four ints an event (sample, status, data 1, data 2). A change of the
transport is logged as an event with status 0, data 1 = 1 when it starts rolling, 0 when it
stops, and data 2 the transport position, before the events of that block. Stopping from the
engine's own thread makes the stop land in the same engine cycle on every run.]]
}

local capacity = 16384
local was_rolling = false
local stop_requested = false
local events_base = 3

function dsp_ioconfig ()
	return { { midi_in = 1, midi_out = 1, audio_in = -1, audio_out = -1 } }
end

function dsp_init (rate)
	self:shmem():allocate(events_base + capacity * 4)
	self:shmem():atomic_set_int(0, 0)
	self:shmem():atomic_set_int(1, 0)
	self:shmem():atomic_set_int(2, 0)
end

function dsp_configure (ins, outs)
	n_out = outs
end

function dsp_runmap (bufs, in_map, out_map, n_samples, offset)
	ARDOUR.DSP.process_map(bufs, n_out, in_map, out_map, n_samples, offset)
	local shm = self:shmem()
	local clock = shm:atomic_get_int(1)
	local count = shm:atomic_get_int(0)
	local log = shm:to_int(events_base):array()
	local rolling = Session:transport_rolling()
	local stop_at = shm:atomic_get_int(2)
	if not rolling then
		stop_requested = false
	elseif stop_at > 0 and not stop_requested and Session:transport_sample() + n_samples > stop_at then
		Session:request_stop(false, false, ARDOUR.TransportRequestSource.TRS_Engine)
		stop_requested = true
	end
	if rolling ~= was_rolling and count < capacity then
		log[count * 4 + 1] = clock
		log[count * 4 + 2] = 0
		log[count * 4 + 3] = rolling and 1 or 0
		log[count * 4 + 4] = Session:transport_sample()
		count = count + 1
		was_rolling = rolling
	end
	local ib = in_map:get(ARDOUR.DataType("midi"), 0)
	if ib ~= ARDOUR.ChanMapping.Invalid then
		for _, e in pairs(bufs:get_midi(ib):table()) do
			if count < capacity then
				local bytes = e:buffer():array()
				log[count * 4 + 1] = clock + e:time()
				log[count * 4 + 2] = bytes[1]
				log[count * 4 + 3] = e:size() > 1 and bytes[2] or 0
				log[count * 4 + 4] = e:size() > 2 and bytes[3] or 0
				count = count + 1
			end
		end
	end
	shm:atomic_set_int(0, count)
	shm:atomic_set_int(1, clock + n_samples)
end
