// Root object, the exception tree and small string helpers shared by every unit.
// Portable: no platform headers.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <exception>
#include <string>

namespace corvelle {

// Root of the classes that the string lists and component trees hold by pointer.
class TObject {
public:
    virtual ~TObject() = default;
};

// Every failure the program raises is an Exception carrying a message for the user.
class Exception : public std::exception {
public:
    explicit Exception(std::string message) : FMessage(std::move(message)) {}
    const std::string& Message() const noexcept { return FMessage; }
    void SetMessage(std::string message) { FMessage = std::move(message); }
    const char* what() const noexcept override { return FMessage.c_str(); }
    // The class name as reports and dialogs show it.
    virtual const char* ClassName() const noexcept { return "Exception"; }

private:
    std::string FMessage;
};

#define CORVELLE_EXCEPTION(Name, Base)                                         \
    class Name : public Base {                                                 \
    public:                                                                    \
        using Base::Base;                                                      \
        const char* ClassName() const noexcept override { return #Name; }      \
    }

// Silent exception: cancels an operation without a message to the user.
CORVELLE_EXCEPTION(EAbort, Exception);
CORVELLE_EXCEPTION(EConvertError, Exception);
CORVELLE_EXCEPTION(EOutOfResources, Exception);
CORVELLE_EXCEPTION(EOSError, Exception);
CORVELLE_EXCEPTION(EInOutError, Exception);
CORVELLE_EXCEPTION(EListError, Exception);
CORVELLE_EXCEPTION(EStringListError, Exception);
CORVELLE_EXCEPTION(EStreamError, Exception);
CORVELLE_EXCEPTION(EReadError, EStreamError);
CORVELLE_EXCEPTION(EWriteError, EStreamError);
CORVELLE_EXCEPTION(EFOpenError, EStreamError);
CORVELLE_EXCEPTION(EFCreateError, EStreamError);
CORVELLE_EXCEPTION(EInvalidOperation, Exception);
CORVELLE_EXCEPTION(EInvalidCast, Exception);
CORVELLE_EXCEPTION(EInvalidPointer, Exception);
CORVELLE_EXCEPTION(EOutOfMemory, Exception);
CORVELLE_EXCEPTION(EIntError, Exception);
CORVELLE_EXCEPTION(EDivByZero, EIntError);
CORVELLE_EXCEPTION(ERangeError, EIntError);
CORVELLE_EXCEPTION(EMathError, Exception);
CORVELLE_EXCEPTION(EAccessViolation, Exception);
CORVELLE_EXCEPTION(EExternalException, Exception);
// Picture errors.
CORVELLE_EXCEPTION(EInvalidGraphic, Exception);
CORVELLE_EXCEPTION(EInvalidGraphicOperation, Exception);
// zlib errors: skin packages and the reporter's data block.
CORVELLE_EXCEPTION(EZlibError, Exception);
CORVELLE_EXCEPTION(ECompressionError, EZlibError);
CORVELLE_EXCEPTION(EDecompressionError, EZlibError);
CORVELLE_EXCEPTION(EJPEG, EInvalidGraphic);
// A document that cannot be read as an article (import).
CORVELLE_EXCEPTION(EDocumentError, Exception);
// A failed call of an automation (COM) object.
CORVELLE_EXCEPTION(EOleError, Exception);

// printf-style formatting into a std::string (%d, %s, %x, %u ...).
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string FormatV(const char* format, va_list args);

std::string IntToStr(long long value);
// Decimal or $hex integer; throws EConvertError "'%s' is not a valid integer value".
int StrToInt(const std::string& text);
int StrToIntDef(const std::string& text, int fallback);
bool TryStrToInt(const std::string& text, int& value);

// Trim drops every character <= ' ' at both ends, TrimLeft/TrimRight at one.
std::string Trim(const std::string& text);
std::string TrimLeft(const std::string& text);
std::string TrimRight(const std::string& text);
// Case changes touch the ASCII letters only.
std::string LowerCase(const std::string& text);
std::string UpperCase(const std::string& text);
int CompareText(const std::string& a, const std::string& b);  // ASCII case-insensitive
bool SameText(const std::string& a, const std::string& b);
// True when text is well-formed UTF-8 (shortest forms, no surrogates, at most U+10FFFF).
// Text of an 8-bit code page with letters above 0x7F almost never is.
bool IsValidUtf8(const std::string& text);
std::string StringReplaceAll(const std::string& text, const std::string& from, const std::string& to);

// File-name helpers that accept both '\\' and '/' as separators.
std::string ExtractFileName(const std::string& path);
std::string ExtractFilePath(const std::string& path);  // keeps the trailing separator
std::string ExtractFileExt(const std::string& path);   // with the dot, "" when none
std::string ChangeFileExt(const std::string& path, const std::string& ext);
bool FileExists(const std::string& path);
bool DirectoryExists(const std::string& path);

}  // namespace corvelle
