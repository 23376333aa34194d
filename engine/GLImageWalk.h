#pragma once
// The check an image file passes before SDL_image decodes it. SDL_image 1.2
// trusts its input: its GIF reader loops for ever on an extension block cut
// by the end of the file or on an LZW code size above 12, its readers size
// their pixels from the header before they find the data missing, and libpng
// inflates every byte of a compressed stream it is given, however little of
// it the image needs. So each file is walked in full here, on the very bytes
// the decoder then reads (the file is read into memory once), and only a file
// whose every block the walk has followed reaches the decoder, through the
// reader of the format the walk chose:
//
// - PNG: the chunks one by one up to IEND, each with its CRC (an ancillary
//   one too, whose damage libpng would pass over): the header, the palette,
//   the image data inflated to count it (exactly the rows the header declares,
//   ending where the data ends: no more, so a zlib bomb behind the image is
//   never inflated by libpng), and the compressed text and colour profile
//   chunks inflated up to a small budget.
// - JPEG: every marker segment and every scan's entropy-coded data up to
//   EOI; a baseline, extended or progressive Huffman frame of 8 bits, at most
//   maxJpegScans scans, every component's DC coded in a scan with at least a
//   bit per block (a file cut short is refused, not decoded as grey).
// - GIF 87a/89a: the colour tables, every extension's sub-block chain, no
//   stray byte between blocks, an LZW code size of 2 to 8 and the first
//   image's data sub-blocks up to the empty one that ends them.
// - BMP: a Windows (40, 52, 56, 108 or 124 bytes) or OS/2 (12 bytes) header,
//   1, 4, 8, 16, 24 or 32 bits, the palette no longer than the depth allows,
//   every row of pixels in the file, and 8- or 4-bit run-length data walked
//   code by code to its end-of-bitmap code (a run may reach past the row's
//   end into its padding to four pixels, which the decoder drops).
// - TGA (by the name alone, it has no signature): the forms SDL_image reads
//   (colour-mapped 8 bits with at most 256 entries, true-colour 15 to 32
//   bits, grey 8 bits, each plain or run-length), with every pixel's data in
//   the file.
//
// Anything else, and any file of these formats that the walk refuses, is
// not decoded; the reason says why.

#include <cstddef>
#include <cstdint>
#include <string>

class GLImageWalk
{
public:
    enum Format
    {
        Unknown,
        Png,
        Jpeg,
        Gif,
        Bmp,
        Tga
    };

    struct Result
    {
        bool accepted = false;
        Format format = Unknown;
        uint32_t width = 0;
        uint32_t height = 0;
        // Why the file was refused, in a few words; empty when accepted.
        std::string reason;
    };

    // Most scans a progressive JPEG may have: each one is a pass over the
    // whole picture, at a cost the data's size does not bound.
    static const int maxJpegScans = 64;
    // Most bytes the compressed text and colour profile chunks of a PNG may
    // inflate to, all of them together.
    static const size_t maxPngMetadataBytes = 1u << 23;

    // Walks a whole file held in memory. A name ending in ".TGA" (upper-cased)
    // is a TGA file whatever its content; other files are known by their
    // signature. Width and height may not exceed maxSize.
    static Result walk(const uint8_t* data, size_t size, bool tgaName, uint32_t maxSize);

    static Result walkPng(const uint8_t* data, size_t size, uint32_t maxSize);
    static Result walkJpeg(const uint8_t* data, size_t size, uint32_t maxSize);
    static Result walkGif(const uint8_t* data, size_t size, uint32_t maxSize);
    static Result walkBmp(const uint8_t* data, size_t size, uint32_t maxSize);
    static Result walkTga(const uint8_t* data, size_t size, uint32_t maxSize);

    static const char* formatName(Format format);
};
