#include "engine/TgaHeader.h"

#include "engine/ByteCursor.h"
#include "engine/CallTrace.h"

bool TgaHeader::read(ByteCursor& in)
{
    TRACE("TgaHeader::read");
    // The colour map's first index and the picture's origin on a screen are
    // passed over: neither reader uses them.
    return in.u8(idLength) && in.u8(colourMapType) && in.u8(imageType) && in.skip(2) && in.le16(mapLength) &&
           in.u8(mapEntryBits) && in.skip(4) && in.le16(width) && in.le16(height) && in.u8(pixelDepth) &&
           in.u8(descriptor);
}

bool TgaHeader::skipIdAndColourMap(ByteCursor& in) const
{
    TRACE("TgaHeader::skipIdAndColourMap");
    // A colour map is there only when the map type is 1.
    const uint64_t mapBytes = colourMapType == 1 ? uint64_t(mapLength) * ((mapEntryBits + 7u) / 8u) : 0;
    return in.skip(idLength) && in.skip(mapBytes);
}

bool TgaHeader::knownImageType() const
{
    TRACE("TgaHeader::knownImageType");
    return imageType == ColourMapped || imageType == TrueColour || imageType == Grey ||
           imageType == RunLengthColourMapped || imageType == RunLengthTrueColour || imageType == RunLengthGrey;
}
