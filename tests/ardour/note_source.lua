ardour {
	["type"]    = "dsp",
	name        = "Gyrelles Test Note Source",
	category    = "Utility",
	license     = "MIT",
	author      = "Gyrelles",
	description = [[Plays a fixed list of MIDI events into the next processor while the transport
rolls, and passes incoming MIDI on. The list lives in shared memory that a session script writes:
int 0 is the number of events, then four ints an event (transport sample, status, data 1, data 2).]]
}

local capacity = 64

function dsp_ioconfig ()
	return { { midi_in = 1, midi_out = 1, audio_in = 0, audio_out = 0 } }
end

function dsp_init (rate)
	self:shmem():allocate(1 + capacity * 4)
	self:shmem():atomic_set_int(0, 0)
end

function dsp_run (_, _, n_samples)
	local cnt = 1
	for _, b in pairs(midiin) do
		midiout[cnt] = b
		cnt = cnt + 1
	end
	if not Session:transport_rolling() then
		return
	end
	local shm = self:shmem()
	local count = math.min(shm:atomic_get_int(0), capacity)
	local list = shm:to_int(1):array()
	local start = Session:transport_sample()
	for i = 0, count - 1 do
		local t = list[i * 4 + 1]
		if t >= start and t < start + n_samples then
			midiout[cnt] = { time = t - start + 1, data = { list[i * 4 + 2], list[i * 4 + 3], list[i * 4 + 4] } }
			cnt = cnt + 1
		end
	end
end
