#pragma once
// The 18 bytes that open every TGA file, as both readers of TGA files see
// them: the walk in front of SDL_image (GLImageWalk) and the game's own
// 32-bit reader (GLTga32Loader).

#include <cstdint>

class ByteCursor;

class TgaHeader
{
public:
    // Image types; a run-length form is its plain form plus 8.
    enum ImageType : uint8_t
    {
        ColourMapped = 1,
        TrueColour = 2,
        Grey = 3,
        RunLengthColourMapped = 9,
        RunLengthTrueColour = 10,
        RunLengthGrey = 11
    };

    // Reads the header at the cursor, its fields in the file's order; false
    // when the file ends inside it.
    bool read(ByteCursor& in);
    // Passes the image ID and the colour map that follow the header, up to
    // the first pixel; false when the file ends inside them.
    bool skipIdAndColourMap(ByteCursor& in) const;

    // One of the six types above.
    bool knownImageType() const;
    // Of a known type.
    bool runLength() const { return imageType >= RunLengthColourMapped; }
    bool topRowFirst() const { return (descriptor & 0x20) != 0; }
    bool rightToLeft() const { return (descriptor & 0x10) != 0; }

    uint8_t idLength = 0;
    uint8_t colourMapType = 0;
    uint8_t imageType = 0;
    uint16_t mapLength = 0;
    uint8_t mapEntryBits = 0;
    uint16_t width = 0;
    uint16_t height = 0;
    uint8_t pixelDepth = 0;
    uint8_t descriptor = 0;
};
