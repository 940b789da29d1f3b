/*
 * Extracts a document's text through late-bound COM automation of the registered
 * "Word.Application" object, falling back to a native .docx/.odt reader when that object cannot be
 * created. RAII helpers own the COM apartment, VARIANTs, BSTRs and IDispatch references, and
 * TDispatch turns each failed GetIDsOfNames or Invoke into an EOleError. ReadWordDocument tries
 * ReadThroughWordProcessor, which creates the server and hands it to ReadThroughAutomation to
 * open, read and quit. Only after a failed creation does ReadDocumentNatively run, and its
 * EDocumentError is rewrapped with the file name.
 */
#include "WordDocument.h"

#include <windows.h>
#include <oleauto.h>

#include <vector>

#include "Classes.h"
#include "DocumentText.h"
#include "FileContents.h"
#include "SysUtils.h"
#include "WideText.h"

namespace corvelle {

namespace {

// COM for the current thread, undone only when this guard started it.
class TComInitializer {
public:
    // Apartment-threaded COM for this thread; S_FALSE (already initialized) still counts as
    // success and is balanced by CoUninitialize, while a failure such as a different apartment
    // model leaves nothing to undo.
    TComInitializer() : FResult(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)) {}
    ~TComInitializer() {
        if (SUCCEEDED(FResult)) CoUninitialize();
    }
    TComInitializer(const TComInitializer&) = delete;
    TComInitializer& operator=(const TComInitializer&) = delete;

private:
    HRESULT FResult;
};

// An owned VARIANT.
class TVariant {
public:
    TVariant() { VariantInit(&FValue); }
    ~TVariant() { VariantClear(&FValue); }
    TVariant(const TVariant&) = delete;
    TVariant& operator=(const TVariant&) = delete;
    VARIANT* operator&() { return &FValue; }
    VARIANT& Get() { return FValue; }

private:
    VARIANT FValue;
};

// An owned IDispatch reference with late-bound calls; failures raise EOleError.
class TDispatch {
public:
    TDispatch() = default;
    explicit TDispatch(IDispatch* d) : FDispatch(d) {}
    ~TDispatch() {
        if (FDispatch) FDispatch->Release();
    }
    TDispatch(TDispatch&& o) noexcept : FDispatch(o.FDispatch) { o.FDispatch = nullptr; }
    TDispatch(const TDispatch&) = delete;
    TDispatch& operator=(const TDispatch&) = delete;
    IDispatch* Get() const { return FDispatch; }

    // Calls member `name` with the arguments in their natural order.
    void Invoke(const wchar_t* name, WORD kind, std::vector<VARIANT> args, VARIANT* result) const {
        DISPID id = 0;
        LPOLESTR n = const_cast<LPOLESTR>(name);
        HRESULT hr = FDispatch->GetIDsOfNames(IID_NULL, &n, 1, LOCALE_USER_DEFAULT, &id);
        if (FAILED(hr)) Fail(name, hr, nullptr);
        // IDispatch expects rgvarg last first: arguments {a, b} are passed as {b, a}. The VARIANTs
        // are bitwise copies and Invoke frees none of them; ownership stays with the caller, for
        // strings a TBStr.
        std::vector<VARIANT> reversed(args.rbegin(), args.rend());  // IDispatch takes them last first
        DISPID named = DISPID_PROPERTYPUT;
        DISPPARAMS params{reversed.data(), nullptr, UINT(reversed.size()), 0};
        // A property put must carry its value as the single named argument DISPID_PROPERTYPUT, or
        // the server rejects the call.
        if (kind == DISPATCH_PROPERTYPUT) {
            params.rgdispidNamedArgs = &named;
            params.cNamedArgs = 1;
        }
        EXCEPINFO info{};
        hr = FDispatch->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, kind, &params, result, &info, nullptr);
        if (FAILED(hr)) Fail(name, hr, &info);
    }
    TDispatch Object(const wchar_t* name, std::vector<VARIANT> args = {}) const {
        TVariant r;
        // Both flags, so the same call reaches properties such as Documents and Range and methods
        // such as Item(1).
        Invoke(name, DISPATCH_METHOD | DISPATCH_PROPERTYGET, std::move(args), &r);
        if (r.Get().vt != VT_DISPATCH || !r.Get().pdispVal) Fail(name, E_NOINTERFACE, nullptr);
        IDispatch* d = r.Get().pdispVal;
        // The TVariant clears its VARIANT on return, dropping one reference, so the returned
        // TDispatch needs its own.
        d->AddRef();
        return TDispatch(d);
    }

    [[noreturn]] static void Fail(const wchar_t* name, HRESULT hr, EXCEPINFO* info) {
        std::string message;
        if (info && info->bstrDescription) {
            message = WideToAnsi(info->bstrDescription, SysStringLen(info->bstrDescription));
        }
        // The EXCEPINFO strings belong to the caller once Invoke fills them, so they are freed
        // before throwing.
        if (info) {
            SysFreeString(info->bstrSource);
            SysFreeString(info->bstrDescription);
            SysFreeString(info->bstrHelpFile);
        }
        if (message.empty()) {
            message = Format("Automation call %s failed (error %08lX)", WideToAnsi(name, wcslen(name)).c_str(),
                             static_cast<unsigned long>(hr));
        }
        throw EOleError(message);
    }

private:
    IDispatch* FDispatch = nullptr;
};

// Wraps s without copying; the VARIANT never frees it, so the BSTR must outlive the call, as the
// TBStr does in ReadThroughAutomation.
VARIANT VString(BSTR s) {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_BSTR;
    v.bstrVal = s;
    return v;
}
VARIANT VBool(bool b) {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_BOOL;
    v.boolVal = b ? VARIANT_TRUE : VARIANT_FALSE;
    return v;
}
VARIANT VInt(int i) {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_I4;
    v.lVal = i;
    return v;
}

// An owned BSTR.
class TBStr {
public:
    explicit TBStr(const std::wstring& text) : FValue(SysAllocStringLen(text.data(), UINT(text.size()))) {}
    ~TBStr() { SysFreeString(FValue); }
    TBStr(const TBStr&) = delete;
    TBStr& operator=(const TBStr&) = delete;
    BSTR Get() const { return FValue; }

private:
    BSTR FValue = nullptr;
};


}  // namespace

bool WordProcessorInstalled() {
    TComInitializer com;
    CLSID clsid;
    return SUCCEEDED(CLSIDFromProgID(L"Word.Application", &clsid));
}

bool ReadThroughWordProcessor(const std::filesystem::path& file, std::string& text) {
    TComInitializer com;
    CLSID clsid;
    if (FAILED(CLSIDFromProgID(L"Word.Application", &clsid))) {
        return false;
    }
    IDispatch* raw = nullptr;
    if (FAILED(CoCreateInstance(clsid, nullptr, CLSCTX_LOCAL_SERVER | CLSCTX_INPROC_SERVER, IID_IDispatch,
                                reinterpret_cast<void**>(&raw))) ||
        !raw) {
        return false;
    }
    const TDispatch word(raw);
    // Once the server exists, automation failures leave here as EOleError instead of false, so
    // ReadWordDocument does not fall back to the native reader.
    text = ReadThroughAutomation(word.Get(), file);
    return true;
}

std::string ReadThroughAutomation(IDispatch* application, const std::filesystem::path& file) {
    // TDispatch releases on destruction, so this AddRef balances it and the caller keeps its own
    // reference.
    application->AddRef();
    const TDispatch word(application);
    std::string text;
    {
        const TDispatch documents = word.Object(L"Documents");
        const TBStr name(file.native());
        TVariant opened;
        documents.Invoke(L"Open", DISPATCH_METHOD, {VString(name.Get())}, &opened);
        word.Invoke(L"Visible", DISPATCH_PROPERTYPUT, {VBool(false)}, nullptr);
        const TDispatch first = documents.Object(L"Item", {VInt(1)});
        const TDispatch range = first.Object(L"Range");
        TVariant value;
        range.Invoke(L"Text", DISPATCH_PROPERTYGET, {}, &value);
        // Converted in place to a BSTR, so any non-string result either becomes text or fails as
        // Text.
        if (FAILED(VariantChangeType(&value.Get(), &value.Get(), 0, VT_BSTR))) {
            TDispatch::Fail(L"Text", E_FAIL, nullptr);
        }
        text = WideToAnsi(value.Get().bstrVal, SysStringLen(value.Get().bstrVal));
    }
    word.Invoke(L"Quit", DISPATCH_METHOD, {VBool(false)}, nullptr);
    return text;
}

std::string ReadDocumentNatively(const std::string& fileBytes) {
    return Utf8ToAnsi(ReadDocumentText(fileBytes));
}

std::string ReadWordDocument(const std::filesystem::path& file, const std::string& fileBytes) {
    std::string text;
    if (ReadThroughWordProcessor(file, text)) {
        return text;
    }
    const std::string fileName = FileNameForMessage(file);
    try {
        return ReadDocumentNatively(fileBytes);
    } catch (const EDocumentError& e) {
        // A .docx or .odt (or any zip archive) the reader cannot read is damaged: its own
        // reason says how. Other documents (the older binary .doc) really need the word processor.
        const std::string ext = LowerCase(ExtractFileExt(fileName));
        // Content shorter than two bytes compares unequal and counts only by extension;
        // broken.docx starting "PK" keeps the reader's own reason, while old.doc with other bytes
        // gets the no-word-processor message.
        const bool nativeFormat = ext == ".docx" || ext == ".odt" || fileBytes.compare(0, 2, "PK") == 0;
        if (nativeFormat) {
            throw EDocumentError(Format("Cannot read document %s: %s", fileName.c_str(), e.Message().c_str()));
        }
        throw EDocumentError(Format("Cannot read document %s: no word processor is installed (without one only "
                                    ".docx and .odt documents can be read)",
                                    fileName.c_str()));
    }
}

}  // namespace corvelle
