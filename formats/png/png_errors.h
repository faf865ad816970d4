// png_errors.h — the exception classes of the PNG picture class and their fixed texts.
#pragma once

#include <string>

#include "platform/vcl/base/exceptions.h"

namespace formats {

// Gives the PNG code its family of exception types and the texts to raise them with. Every other
// type here has EPngError as its base, so one handler for EPngError takes them all, and a handler
// for a single kind must stand before it. The declarations tie no text to a type: the thrower
// picks one from pnglang, as the drawing code does when it raises EPngError with
// kPNGUnknownPalEntry.
TOLVARO_EXCEPTION(EPngError, Exception);
TOLVARO_EXCEPTION(EPngUnexpectedEnd, EPngError);
TOLVARO_EXCEPTION(EPngInvalidCRC, EPngError);
TOLVARO_EXCEPTION(EPngInvalidIHDR, EPngError);
TOLVARO_EXCEPTION(EPNGMissingMultipleIDAT, EPngError);
TOLVARO_EXCEPTION(EPNGZLIBError, EPngError);
TOLVARO_EXCEPTION(EPNGInvalidPalette, EPngError);
TOLVARO_EXCEPTION(EPNGInvalidFileHeader, EPngError);
TOLVARO_EXCEPTION(EPNGIHDRNotFirst, EPngError);
TOLVARO_EXCEPTION(EPNGNotExists, EPngError);
TOLVARO_EXCEPTION(EPNGSizeExceeds, EPngError);
TOLVARO_EXCEPTION(EPNGMissingPalette, EPngError);
TOLVARO_EXCEPTION(EPNGUnknownCriticalChunk, EPngError);
TOLVARO_EXCEPTION(EPNGUnknownCompression, EPngError);
TOLVARO_EXCEPTION(EPNGUnknownInterlace, EPngError);
TOLVARO_EXCEPTION(EPNGNoImageData, EPngError);
// Not limited to resources: FillFromBitmap also raises it when PrepareImage fails for an imported
// bitmap.
TOLVARO_EXCEPTION(EPNGCouldNotLoadResource, EPngError);
TOLVARO_EXCEPTION(EPNGCannotChangeTransparent, EPngError);
TOLVARO_EXCEPTION(EPNGHeaderNotPresent, EPngError);
TOLVARO_EXCEPTION(EPNGOutMemory, EPngError);
// Raised when a picture that did not load in full is to be saved over the file it came from.
TOLVARO_EXCEPTION(EPNGIncompleteImage, EPngError);

// The message table of the PNG classes, by the numbers the texts have always had.
namespace pnglang {
// Being inline, each of these constants is one object shared by all sources that include the
// header. They point to string literals, so nobody frees them.
inline constexpr const char* kPNGInvalidIHDR =
    "The \"Portable Network Graphics\" image could not be loaded because one of its main piece of data "
    "(ihdr) might be corrupted";
inline constexpr const char* kPNGMissingMultipleIDAT =
    "This \"Portable Network Graphics\" image is invalid because it has missing image parts.";
// Ends in an open "Description: " so that the text from ZLibResultText can follow, giving for
// instance "Description: data error (-3)". Keep the trailing space.
inline constexpr const char* kPNGZLIBError =
    "Could not decompress the image because it contains invalid compressed data.\r\n Description: ";
inline constexpr const char* kPNGInvalidPalette =
    "The \"Portable Network Graphics\" image contains an invalid palette.";
inline constexpr const char* kPNGInvalidFileHeader =
    "The file being readed is not a valid \"Portable Network Graphics\" image because it contains an invalid "
    "header. This file may be corruped, try obtaining it again.";
// Every PNG chunk ends in a checksum over its type and data, so this concerns a single damaged
// chunk rather than the file as a whole.
inline constexpr const char* kPNGInvalidCRC =
    "This \"Portable Network Graphics\" image is not valid because it contains invalid pieces of data (crc "
    "error)";
inline constexpr const char* kPNGIHDRNotFirst =
    "This \"Portable Network Graphics\" image is not supported or it might be invalid.\r\n(IHDR chunk is not "
    "the first)";
// The limit is spelled out in the text, so a change to the size check must be repeated here.
inline constexpr const char* kPNGSizeExceeds =
    "This \"Portable Network Graphics\" image is not supported because either it's width or height exceeds "
    "the maximum size, which is 65535 pixels length.";
// Only critical chunks, whose type begins with a capital letter, call for this; a reader may skip
// an ancillary chunk it does not know.
inline constexpr const char* kPNGUnknownCriticalChunk =
    "This \"Portable Network Graphics\" image contains an unknown critical part which could not be decoded.";
inline constexpr const char* kPNGUnknownCompression =
    "This \"Portable Network Graphics\" image is encoded with an unknown compression scheme which could not "
    "be decoded.";
inline constexpr const char* kPNGUnknownInterlace =
    "This \"Portable Network Graphics\" image uses an unknown interlace scheme which could not be decoded.";
inline constexpr const char* kPNGNoImageData = "This \"Portable Network Graphics\" image contains no data.";
inline constexpr const char* kPNGUnexpectedEnd =
    "This \"Portable Network Graphics\" image is invalid because the decoder found an unexpected end of the "
    "file.";
inline constexpr const char* kPNGCannotResize =
    "The \"Portable Network Graphics\" image can not be resize by changing width and height properties. Try "
    "assigning the image from a bitmap.";
inline constexpr const char* kPNGCannotAddChunk =
    "The program tried to add a existent critical chunk to the current image which is not allowed.";
inline constexpr const char* kPNGCannotAddInvalidImage =
    "It's not allowed to add a new chunk because the current image is invalid.";
// Also used when the picture has no palette chunk at all: AlphaPixel and GetPixelColor raise it
// before they look up an entry.
inline constexpr const char* kPNGUnknownPalEntry = "There is no such palette entry.";
inline constexpr const char* kPNGCannotAssignChunk = "The chunks must be compatible to be assigned.";
// The wording speaks of a resource ID, but FillFromBitmap uses it for bitmaps too, so the text
// alone does not tell where a failure came from.
inline constexpr const char* kPNGCouldNotLoadResource =
    "The png image could not be loaded from the resource ID.";
inline constexpr const char* kPNGHeaderNotPresent =
    "This operation is not valid because the current image contains no valid header.";
inline constexpr const char* kPNGOutMemory =
    "Some operation could not be performed because the system is out of resources. Close some windows and "
    "try again.";
// Our own: the picture lost its end when it was read, so writing it over its file would lose the rest.
inline constexpr const char* kPNGIncompleteImage =
    "This \"Portable Network Graphics\" image was not read in full, so it is not saved over the file it came "
    "from.";
}  // namespace pnglang

// The text of a zlib result code: "data error (-3)" and so on.
std::string ZLibResultText(int code);

}  // namespace formats
