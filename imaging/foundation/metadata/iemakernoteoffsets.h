// The maker-note tags whose values are positions of data that lies outside
// the note's own entries (a preview image, a verification block), by the
// camera maker that the EXIF Make names: such a position means nothing once
// the note is written into another file without that data.
#pragma once

#include <cstdint>
#include <span>
#include <string>

// The offset tags of Make's notes, and the tags that only describe the data
// they point at; none for a maker whose notes hold no such tag or that is not
// known. Tag numbers differ from maker to maker, hence the Make.
std::span<const std::uint16_t> MakerNoteOffsetTags(const std::string& Make);
