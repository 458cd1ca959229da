"""The plug-in's state as JUCE's LV2 client stores it in a host's saved LV2 state: the chunk of
getStateInformation (JUCE's binary XML: magic "VC2!", a 32-bit size, the UTF-8 text) written with
juce::MemoryBlock::toBase64Encoding ("<size>." and six bits a character, least significant first,
from JUCE's own alphabet)."""

import re
import struct

ALPHABET = ".ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+"
MAGIC = 0x21324356


def decode_block(text):
    size_text, _, encoded = text.partition(".")
    size = int(size_text)
    data = bytearray(size)
    for i, char in enumerate(encoded):
        value = ALPHABET.index(char)
        for bit in range(6):
            position = i * 6 + bit
            if position >= size * 8:
                break
            if value >> bit & 1:
                data[position // 8] |= 1 << (position % 8)
    return bytes(data)


def encode_block(data):
    bits = len(data) * 8
    chars = []
    for i in range((bits + 5) // 6):
        value = 0
        for bit in range(6):
            position = i * 6 + bit
            if position < bits and data[position // 8] >> (position % 8) & 1:
                value |= 1 << bit
        chars.append(ALPHABET[value])
    return "%d.%s" % (len(data), "".join(chars))


def xml_of_chunk(data):
    magic, size = struct.unpack_from("<II", data)
    if magic != MAGIC:
        raise ValueError("not a JUCE binary XML chunk")
    return data[8:8 + size].rstrip(b"\0").decode("utf-8")


def chunk_of_xml(xml):
    text = xml.encode("utf-8") + b"\0"
    return struct.pack("<II", MAGIC, len(text)) + text


STATE_STRING = re.compile(r'(<[^>]*:StateString>\s*")([^"]*)(")')


def read_state_ttl(path):
    """The plug-in's XML from an LV2 state.ttl."""
    with open(path, encoding="utf-8") as f:
        m = STATE_STRING.search(f.read())
    if not m:
        raise ValueError("%s holds no StateString" % path)
    return xml_of_chunk(decode_block(m.group(2)))


def write_state_ttl(path, xml):
    """Replaces the plug-in's XML in an LV2 state.ttl."""
    with open(path, encoding="utf-8") as f:
        text = f.read()
    encoded = encode_block(chunk_of_xml(xml))
    text, count = STATE_STRING.subn(lambda m: m.group(1) + encoded + m.group(3), text)
    if count != 1:
        raise ValueError("%s holds %d StateStrings" % (path, count))
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)
