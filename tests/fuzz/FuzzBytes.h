#pragma once

// The fuzz targets' reader of their input: front to back; past its end every value is 0.
#include <cstddef>
#include <cstdint>

namespace gyrelles::fuzz
{

class Bytes
{
public:
    Bytes(const std::uint8_t* d, std::size_t n) : data(d), size(n) {}
    bool more() const { return at < size; }
    unsigned byte() { return at < size ? data[at++] : 0u; }
    unsigned u16() { return byte() | (byte() << 8); }
    unsigned u32() { return u16() | (u16() << 16); }

private:
    const std::uint8_t* data;
    std::size_t size, at = 0;
};

} // namespace gyrelles::fuzz
