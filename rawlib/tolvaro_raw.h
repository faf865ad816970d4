// tolvaro_raw.h — the C interface of libTolvaro.so, the camera RAW library: the records,
// the file-access and image-sink tables the caller hands in, and the two exported calls
// RawInfo and FromRawToPSD. Written over LibRaw; see the bottom of this file for how the
// settings record reaches LibRaw.
//
// All records are packed (no padding) and little-endian. Records that hold no pointer
// keep their fixed byte sizes (TRawInfo 21, TRawExifLocation 8, TRawDecodeSettings 235).
// The two tables and the stash record hold pointers: their slots keep their order, each
// slot is one native pointer wide, and the first field holds the table's real size.
#pragma once

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#pragma pack(push, 1)

// What the library found in a file.
typedef struct TRawInfo {
    int32_t IsoSpeed;     // -1 when unknown
    float ExposureTime;   // seconds
    float Aperture;       // f-number
    float FocalLength;    // millimetres
    uint8_t PreviewTurn;  // 1: an extracted PPM preview must be turned by Rotation
    int32_t Rotation;     // 0, 90, 180 or 270 degrees (clockwise)
} TRawInfo;

// Where the camera's EXIF structure (a TIFF header) lies in the file; Size 0 when none.
typedef struct TRawExifLocation {
    uint32_t Size;
    uint32_t Offset;
} TRawExifLocation;

// The development settings, 235 bytes; every byte not named is 0.
typedef struct TRawDecodeSettings {
    int32_t RecordSize;        // 0: 235
    float Gamma;               // 4
    float Brightness;          // 8
    int32_t BlackPoint;        // 12: -1 the camera's
    float Multipliers[4];      // 16: red, green, blue, second green; 0 not given
    uint8_t UseMultipliers;    // 32
    uint8_t Reserved33;        // 33
    uint8_t Reserved34;        // 34
    uint8_t PreviewSelector;   // 35: 1 work on the embedded preview (reduced size), 2 reduced size
    uint8_t CameraBalance;     // 36
    uint8_t AutoBalance;       // 37
    uint8_t OutputColorSpace;  // 38
    int32_t Highlights;        // 39
    uint8_t NoAutoBrightness;  // 43
    uint8_t Reserved44[4];     // 44
    uint8_t ExtractPreview;    // 48
    int32_t Quality;           // 49: -1
    uint8_t Reserved53[4];     // 53
    int32_t Flip;              // 57: -1
    int32_t WhiteLevelMode;    // 61: 1
    float WhiteLevelFactor;    // 65: 0.02
    int32_t NoiseReduction;    // 69
    uint8_t Reserved73[4];     // 73
    uint8_t PreviewKind;       // 77: set by the library: 1 JPEG, 2 PPM, 3 TIFF
    uint8_t Reserved78[157];   // 78..234
} TRawDecodeSettings;

// The caller's counterpart of a C file. Opaque to the library.
typedef struct TRawFileHandle TRawFileHandle;

// The file-access table: the library reads the RAW data and writes what it extracts
// only through these slots.
typedef struct TRawFileAccess {
    int32_t TableSize;
    int32_t (*FileNumber)(TRawFileHandle* handle);
    char* (*ReadLine)(char* buffer, int32_t count, TRawFileHandle* handle);
    TRawFileHandle* (*Open)(const char* fileName, const char* mode);
    int32_t (*Close)(TRawFileHandle* handle);
    int32_t (*Tell)(TRawFileHandle* handle);
    int32_t (*NoOperation1)(void);
    int32_t (*Read)(void* buffer, int32_t itemSize, int32_t itemCount, TRawFileHandle* handle);
    int32_t (*ReadByte)(TRawFileHandle* handle);
    int32_t (*Write)(const void* buffer, int32_t itemSize, int32_t itemCount, TRawFileHandle* handle);
    int32_t (*WriteByte)(int32_t byte, TRawFileHandle* handle);
    int32_t (*WriteText)(const char* text, TRawFileHandle* handle);
    int32_t (*AtEnd)(TRawFileHandle* handle);
    int32_t (*Seek)(TRawFileHandle* handle, int32_t offset, int32_t origin);
    TRawFileHandle* Input;
    TRawFileHandle* Output;
    int32_t (*NoOperation2)(void);
} TRawFileAccess;

// The library's description of the picture it decodes; the sink's Description points
// at it during a decode. Colours at byte 98, the colour-filter text at byte 102.
typedef struct TRawImageDescription {
    int32_t RecordSize;   // 0
    int32_t RawWidth;     // 4
    int32_t RawHeight;    // 8
    int32_t ImageWidth;   // 12: of the working picture, before it is turned
    int32_t ImageHeight;  // 16
    int32_t Flip;         // 20
    char Make[37];        // 24
    char Model[37];       // 61
    int32_t Colors;       // 98
    char FilterText[4];   // 102: "RGBG" for a colour-filter sensor with two greens
    uint32_t Filters;     // 106: the sensor's filter pattern code, 0 for none
} TRawImageDescription;

// A large pixel buffer kept aside by the caller for the library (owned by the library).
typedef struct TRawStash {
    TRawFileHandle* File;
    void* Memory;
    uint8_t Mode;      // 0 undecided, 1 file, 2 memory
    uint8_t Location;  // 1 file, 2 memory
    char TempFileName[1000];
} TRawStash;

typedef struct TRawImageSink TRawImageSink;
typedef uint16_t TRawPixel[4];

// An optional hook of the sink; always empty from this program.
typedef struct TRawSinkHook {
    void* Code;
    void* Context;
} TRawSinkHook;

// The image-sink table: the steps the library hands back to the caller.
struct TRawImageSink {
    int32_t TableSize;
    void (*Progress)(int32_t stage, int32_t total, int32_t done, void* host, const char* message);
    void* Host;
    const TRawImageDescription* Description;
    void (*KeepTable)(const uint16_t* table);
    void (*Histogram)(TRawImageSink* sink, int32_t* histogram, void* hook, int32_t flip, int32_t dim1,
                      int32_t dim2, int32_t colors, int32_t mode, TRawPixel** image, void* hook2);
    uint16_t (*WhiteLevel)(TRawImageSink* sink, const int32_t* histogram, int32_t flip, int32_t dim1,
                           int32_t dim2, int32_t colors, int32_t mode, float factor, void* hook, void* hook2);
    void (*Curve)(TRawImageSink* sink, uint8_t* table, float white, float divisor, void* hook, int32_t flip,
                  int32_t dim1, int32_t dim2, void* hook2, void* hook3, void* hook4);
    int32_t (*CheckSettings)(TRawImageSink* sink, TRawDecodeSettings* settings, int32_t value);
    void (*ColorFilter)(TRawImageSink* sink, TRawPixel** image, int32_t value, int32_t columns, int32_t rows);
    void (*Stash)(TRawPixel** buffer, int32_t width, int32_t height, TRawStash* stash);
    void (*Restore)(TRawPixel** buffer, int32_t width, int32_t height, TRawStash* stash);
    void (*Release)(TRawStash* stash);
    void (*PrepareStash)(TRawStash* stash);
    TRawSinkHook Hooks[6];
    // The development hook, after the fixed slots (a table that ends before it has none).
    // Called after every development of a full decode with the camera's four multipliers
    // (red, green, blue, second green; all 0 when the camera gives none) and the settings
    // record of the call, which the hook may change. 1 develops again from the unpacked
    // sensor data (no new unpack), 0 ends the decode. Empty: one development.
    int32_t (*Develop)(TRawImageSink* sink, const float* cameraMultipliers, TRawDecodeSettings* settings);
};

#pragma pack(pop)

// A sink table of this size is one without the development hook.
#define TOLVARO_RAW_SINK_SIZE_WITHOUT_DEVELOP ((int32_t)offsetof(TRawImageSink, Develop))

// Histograms: 8,192 bins of 32-bit counts per channel, four channels one after another.
#define TOLVARO_RAW_HISTOGRAM_BINS 8192
#define TOLVARO_RAW_HISTOGRAM_CHANNELS 4
// Library stages of the progress report.
#define TOLVARO_RAW_STAGE_STARTING 0
#define TOLVARO_RAW_STAGE_RUNNING 1
#define TOLVARO_RAW_STAGE_ENDING 2

// Results (0 is success).
#define TOLVARO_RAW_OK 0
#define TOLVARO_RAW_BAD_ARGUMENTS 1
#define TOLVARO_RAW_CANNOT_OPEN 2
#define TOLVARO_RAW_NOT_RAW 3
#define TOLVARO_RAW_DECODE_FAILED 4
#define TOLVARO_RAW_NO_PREVIEW 5
#define TOLVARO_RAW_OUT_OF_MEMORY 6
#define TOLVARO_RAW_CANCELLED 7

// What is in the file. With no table the library opens `fileName` itself. Selector 0
// reports the size of the developed main image (turned as the camera asks), 1 the size
// of the embedded preview (or, without a preview it can extract, the reduced-size
// decode), 2 the size of the reduced-size decode. The texts are NUL-terminated in their 64 bytes.
int32_t RawInfo(const TRawFileAccess* access, TRawExifLocation* exifLocation, TRawInfo* info,
                const char* fileName, int32_t previewSelector, int32_t* width, int32_t* height,
                int32_t* colors, int32_t* bits, char make[64], char model[64], char dateTaken[64],
                uint8_t* abortFlag);

// Develops the picture into `rows` (one pointer per row of *height rows, each *width
// pixels of blue, green, red), or with settings->ExtractPreview set writes the embedded
// preview to access->Output and sets settings->PreviewKind. The library never writes
// outside *width x *height; `rows` may be NULL in a preview extraction.
//
// An exception thrown by a callback of either table (a cancel from the progress report)
// stops LibRaw, sets *abortFlag, and is thrown again out of this call once the library
// has cleaned up.
int32_t FromRawToPSD(const TRawFileAccess* access, int32_t zero1, int32_t zero2, TRawInfo* info,
                     TRawImageSink* sink, const char* fileName, const char* outputName,
                     TRawDecodeSettings* settings, uint8_t** rows, int32_t* width, int32_t* height,
                     char make[64], char model[64], char dateTaken[64], uint8_t* abortFlag);

typedef int32_t (*TRawInfoFunction)(const TRawFileAccess*, TRawExifLocation*, TRawInfo*, const char*, int32_t,
                                    int32_t*, int32_t*, int32_t*, int32_t*, char*, char*, char*, uint8_t*);
typedef int32_t (*TFromRawToPSDFunction)(const TRawFileAccess*, int32_t, int32_t, TRawInfo*, TRawImageSink*,
                                         const char*, const char*, TRawDecodeSettings*, uint8_t**, int32_t*,
                                         int32_t*, char*, char*, char*, uint8_t*);

#ifdef __cplusplus
}  // extern "C"

static_assert(sizeof(TRawInfo) == 21);
static_assert(offsetof(TRawInfo, Rotation) == 17);
static_assert(sizeof(TRawExifLocation) == 8);
static_assert(sizeof(TRawDecodeSettings) == 235);
static_assert(offsetof(TRawDecodeSettings, UseMultipliers) == 32);
static_assert(offsetof(TRawDecodeSettings, PreviewSelector) == 35);
static_assert(offsetof(TRawDecodeSettings, Highlights) == 39);
static_assert(offsetof(TRawDecodeSettings, NoAutoBrightness) == 43);
static_assert(offsetof(TRawDecodeSettings, ExtractPreview) == 48);
static_assert(offsetof(TRawDecodeSettings, Quality) == 49);
static_assert(offsetof(TRawDecodeSettings, Flip) == 57);
static_assert(offsetof(TRawDecodeSettings, WhiteLevelMode) == 61);
static_assert(offsetof(TRawDecodeSettings, WhiteLevelFactor) == 65);
static_assert(offsetof(TRawDecodeSettings, NoiseReduction) == 69);
static_assert(offsetof(TRawDecodeSettings, PreviewKind) == 77);
static_assert(offsetof(TRawImageDescription, Colors) == 98);
static_assert(offsetof(TRawImageDescription, FilterText) == 102);
#endif

// How TRawDecodeSettings reaches LibRaw (imgdata.params), field by field:
//   Gamma              gamm[0] (power; gamm[1] = 4.5, the BT.709 toe slope) — used only
//                      when the sink has no Curve slot: the caller's curve replaces it
//   Brightness         bright, and the divisor handed to the sink's Curve
//   BlackPoint         user_black (-1: the camera's black level)
//   Multipliers        user_mul[0..3], only when UseMultipliers is set (zeros: not given);
//                      given multipliers then take the place of the automatic balance
//   CameraBalance      use_camera_wb
//   AutoBalance        use_auto_wb
//   OutputColorSpace   output_color (0 raw, 1 sRGB, 2 Adobe, 3 wide gamut, 4 ProPhoto,
//                      5 XYZ, 6 ACES; other values give 1)
//   Highlights         highlight (0 clip, 1 unclip, 2 blend, 3..9 rebuild; clamped)
//   NoAutoBrightness   no_auto_bright; with the sink's curve the white level is then the
//                      top bin, otherwise the sink's WhiteLevel (WhiteLevelMode,
//                      WhiteLevelFactor) over a Histogram of the same mode
//   PreviewSelector    half_size
//   Quality            user_qual (-1: LibRaw's default interpolation)
//   Flip               user_flip (-1: the camera's orientation)
//   NoiseReduction     threshold (wavelet denoising; 0 off)
//   ExtractPreview     unpack_thumb instead of a decode: a JPEG preview is written as it
//                      is (kind 1), a bitmap preview as a binary PPM (kind 2); kind 3 is
//                      never written by this library
// Fixed by the library: max_raw_memory_mb = 2048 (LibRaw refuses larger buffers),
// use_fuji_rotate 1, output_bps 16 internally.
