// burn_codes.h — the result codes of the disc burner (the mastering interface's codes, which the
// burner window branches on) and their texts.
#pragma once

#include <cstdint>
#include <string>

namespace publishing {

using HRESULT = std::int32_t;

constexpr HRESULT BurnCode(std::uint32_t bits) {
    return static_cast<HRESULT>(bits);
}

inline constexpr HRESULT S_OK = 0;
inline constexpr HRESULT IMAPI_S_PROPERTIESIGNORED = BurnCode(0x00040200);
inline constexpr HRESULT IMAPI_S_BUFFER_TO_SMALL = BurnCode(0x00040201);
inline constexpr HRESULT IMAPI_E_NOTOPENED = BurnCode(0x8004020B);
inline constexpr HRESULT IMAPI_E_NOTINITIALIZED = BurnCode(0x8004020C);
inline constexpr HRESULT IMAPI_E_USERABORT = BurnCode(0x8004020D);
inline constexpr HRESULT IMAPI_E_GENERIC = BurnCode(0x8004020E);
inline constexpr HRESULT IMAPI_E_MEDIUM_NOTPRESENT = BurnCode(0x8004020F);
inline constexpr HRESULT IMAPI_E_MEDIUM_INVALIDTYPE = BurnCode(0x80040210);
inline constexpr HRESULT IMAPI_E_DEVICE_NOPROPERTIES = BurnCode(0x80040211);
inline constexpr HRESULT IMAPI_E_DEVICE_NOTACCESSIBLE = BurnCode(0x80040212);
inline constexpr HRESULT IMAPI_E_DEVICE_NOTPRESENT = BurnCode(0x80040213);
inline constexpr HRESULT IMAPI_E_DEVICE_INVALIDTYPE = BurnCode(0x80040214);
inline constexpr HRESULT IMAPI_E_INITIALIZE_WRITE = BurnCode(0x80040215);
inline constexpr HRESULT IMAPI_E_INITIALIZE_ENDWRITE = BurnCode(0x80040216);
inline constexpr HRESULT IMAPI_E_FILESYSTEM = BurnCode(0x80040217);
inline constexpr HRESULT IMAPI_E_FILEACCESS = BurnCode(0x80040218);
inline constexpr HRESULT IMAPI_E_DISKINFO = BurnCode(0x80040219);
inline constexpr HRESULT IMAPI_E_TRACKNOTOPEN = BurnCode(0x8004021A);
inline constexpr HRESULT IMAPI_E_TRACKOPEN = BurnCode(0x8004021B);
inline constexpr HRESULT IMAPI_E_DISCFULL = BurnCode(0x8004021C);
inline constexpr HRESULT IMAPI_E_BADJOLIETNAME = BurnCode(0x8004021D);
inline constexpr HRESULT IMAPI_E_INVALIDIMAGE = BurnCode(0x8004021E);
inline constexpr HRESULT IMAPI_E_NOACTIVEFORMAT = BurnCode(0x8004021F);
inline constexpr HRESULT IMAPI_E_NOACTIVERECORDER = BurnCode(0x80040220);
inline constexpr HRESULT IMAPI_E_WRONGFORMAT = BurnCode(0x80040221);
inline constexpr HRESULT IMAPI_E_ALREADYOPEN = BurnCode(0x80040222);
inline constexpr HRESULT IMAPI_E_WRONGDISC = BurnCode(0x80040223);
inline constexpr HRESULT IMAPI_E_FILEEXISTS = BurnCode(0x80040224);
inline constexpr HRESULT IMAPI_E_STASHINUSE = BurnCode(0x80040225);
inline constexpr HRESULT IMAPI_E_DEVICE_STILL_IN_USE = BurnCode(0x80040226);
inline constexpr HRESULT IMAPI_E_LOSS_OF_STREAMING = BurnCode(0x80040227);
inline constexpr HRESULT IMAPI_E_COMPRESSEDSTASH = BurnCode(0x80040228);
inline constexpr HRESULT IMAPI_E_ENCRYPTEDSTASH = BurnCode(0x80040229);
inline constexpr HRESULT IMAPI_E_NOTENOUGHDISKFORSTASH = BurnCode(0x8004022A);
inline constexpr HRESULT IMAPI_E_REMOVABLESTASH = BurnCode(0x8004022B);
inline constexpr HRESULT IMAPI_E_CANNOT_WRITE_TO_MEDIA = BurnCode(0x8004022C);
inline constexpr HRESULT IMAPI_E_TRACK_NOT_BIG_ENOUGH = BurnCode(0x8004022D);
inline constexpr HRESULT IMAPI_E_BOOTIMAGE_AND_NONBLACK_DISC = BurnCode(0x8004022E);
inline constexpr HRESULT IMAPI_E_UNKNOWN_ERROR = BurnCode(0x8004022F);

// The status an erase reports when the disc was blank already and nothing was erased.
inline constexpr HRESULT kEraseNothingToDo = 1033;

constexpr bool Succeeded(HRESULT code) {
    return code >= 0;
}

// The named text of a known code; for any other "Unknown: ", the 32 bits as "0" and "1" digits
// (most significant first), "[", the code as a signed number and "] ".
std::string HResultText(HRESULT code);

}  // namespace publishing
