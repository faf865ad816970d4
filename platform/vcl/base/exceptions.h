// exceptions.h — the class library's exception family; each carries its fixed text in Message.
#pragma once

#include <exception>
#include <string>

// Gives the library's errors one common base over std::exception and derives the rest through a
// macro, so a handler for Exception or EStreamError also takes the classes derived from it. what()
// points into Message, so the pointer holds only while the object lives and Message is unchanged.
class Exception : public std::exception {
public:
    explicit Exception(std::string message) : Message(std::move(message)) {}
    const char* what() const noexcept override { return Message.c_str(); }
    std::string Message;
};

// The inherited constructor takes the message text; the semicolon comes from the place of use.
#define TOLVARO_EXCEPTION(Name, Base) \
    class Name : public Base {        \
    public:                           \
        using Base::Base;             \
    }

TOLVARO_EXCEPTION(EStreamError, Exception);  // "Stream read error" / "Stream write error"
TOLVARO_EXCEPTION(EFOpenError, EStreamError);
TOLVARO_EXCEPTION(EFCreateError, EStreamError);
TOLVARO_EXCEPTION(EReadError, EStreamError);
TOLVARO_EXCEPTION(EWriteError, EStreamError);
TOLVARO_EXCEPTION(EConvertError, Exception);
TOLVARO_EXCEPTION(EListError, Exception);
TOLVARO_EXCEPTION(EStringListError, Exception);
TOLVARO_EXCEPTION(EOutOfMemory, Exception);
TOLVARO_EXCEPTION(EAbort, Exception);
TOLVARO_EXCEPTION(EIniFileException, Exception);
TOLVARO_EXCEPTION(ERegistryException, Exception);
TOLVARO_EXCEPTION(EInvalidGraphic, Exception);
TOLVARO_EXCEPTION(EInvalidGraphicOperation, Exception);
TOLVARO_EXCEPTION(EInvalidOperation, Exception);
