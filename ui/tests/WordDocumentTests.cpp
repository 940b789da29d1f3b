// The word processor's automation as Import drives it, against an automation object of our
// own that logs every call: the document is opened by its full UTF-16 name, whatever script
// the name is in.
#include <windows.h>
#include <oleauto.h>

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "WordDocument.h"

namespace corvelle {
namespace {

// The calls an automation object received, each as "Object.Member arguments".
using TCallLog = std::vector<std::wstring>;

// One object of the word processor's model (the application, its documents, a document, a
// range), answering what Import calls and logging it.
class TFakeAutomation final : public IDispatch {
public:
    // The role decides which member returns a child object: Application.Documents gives Documents,
    // Documents.Item gives Document and Document.Range gives Range. Every other call returns S_OK
    // with result untouched.
    enum TRole { Application, Documents, Document, Range };
    // The log is held by reference and shared with every child, so it must outlive all of them.
    TFakeAutomation(TRole role, TCallLog& log) : FRole(role), FLog(log) {}

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
        if (iid == IID_IUnknown || iid == IID_IDispatch) {
            *out = static_cast<IDispatch*>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++FReferences; }
    ULONG STDMETHODCALLTYPE Release() override {
        const ULONG n = --FReferences;
        if (n == 0) delete this;
        return n;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
        *count = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) override {
        // Resolves a single name case-insensitively to its index in kMembers plus 1, so Open is 2
        // and Quit is 7. Lookups of more than one name fail.
        for (size_t i = 0; count == 1 && i < kMembers.size(); ++i) {
            if (_wcsicmp(names[0], kMembers[i]) == 0) {
                ids[0] = static_cast<DISPID>(i + 1);
                return S_OK;
            }
        }
        return DISP_E_UNKNOWNNAME;
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT* result, EXCEPINFO*,
                                     UINT*) override {
        const std::wstring member = kMembers[static_cast<size_t>(id - 1)];
        std::wstring call = std::wstring(kRoles[FRole]) + L"." + member;
        for (UINT i = params->cArgs; i-- > 0;) call += L" " + ArgumentText(params->rgvarg[i]);  // given last first
        // Each call is logged before it is answered, so members that return nothing, such as
        // Visible and Quit, still appear in order.
        FLog.push_back(call);
        if (FRole == Application && member == L"Documents") return Give(result, Documents);
        if (FRole == Documents && member == L"Item") return Give(result, Document);
        if (FRole == Document && member == L"Range") return Give(result, Range);
        if (FRole == Range && member == L"Text") {
            result->vt = VT_BSTR;
            // This is the only text any Range gives, and the test expects it back as the narrow
            // string "one two.".
            result->bstrVal = SysAllocString(L"one two.");
        }
        return S_OK;
    }

private:
    static constexpr std::array<const wchar_t*, 7> kMembers = {L"Documents", L"Open", L"Visible", L"Item",
                                                               L"Range",     L"Text", L"Quit"};
    static constexpr std::array<const wchar_t*, 4> kRoles = {L"Application", L"Documents", L"Document", L"Range"};

    static std::wstring ArgumentText(const VARIANT& v) {
        switch (v.vt) {
            case VT_BSTR: return std::wstring(v.bstrVal, SysStringLen(v.bstrVal));
            case VT_BOOL: return v.boolVal ? L"true" : L"false";
            case VT_I4: return std::to_wstring(v.lVal);
            // Any other argument type is logged as "?", so a changed argument type shows up as a
            // log mismatch.
            default: return L"?";
        }
    }
    HRESULT Give(VARIANT* result, TRole role) {
        result->vt = VT_DISPATCH;
        // The child starts with one reference, which belongs to the caller that receives result.
        result->pdispVal = new TFakeAutomation(role, FLog);
        return S_OK;
    }

    TRole FRole;
    TCallLog& FLog;
    // Starts at 1 so the creator holds the first reference, and Release deletes the object when
    // the count drops to zero.
    ULONG FReferences = 1;
};

TEST(WordDocument, TheWordProcessorOpensTheDocumentByItsFullUtf16Name) {
    const std::wstring folder = L"C:\\\u0421\u0442\u0430\u0442\u044c\u0438\\";  // "Статьи"
    // The names cover Cyrillic, Greek, CJK and a double extension, so any narrowing or
    // extension-based renaming would change the logged Open argument.
    for (const std::wstring name : {L"\u041a\u043e\u0442.doc",           // "Кот.doc"
                                    L"\u0393\u03ac\u03c4\u03b1.docx",    // "Γάτα.docx"
                                    L"\u732b.doc",                       // "猫.doc"
                                    L"notes.DOC.txt"}) {
        TCallLog log;
        IDispatch* word = new TFakeAutomation(TFakeAutomation::Application, log);
        const std::string text = ReadThroughAutomation(word, std::filesystem::path(folder + name));
        // Drops the reference taken at creation, so the fake application is deleted once no one
        // else holds it.
        word->Release();
        EXPECT_EQ(text, "one two.");
        // The whole sequence must match exactly, including argument values and order: Open with
        // the full wide path, Visible false, Item 1, then Quit false last.
        const TCallLog expected = {L"Application.Documents", L"Documents.Open " + folder + name, L"Application.Visible false",
                                   L"Documents.Item 1",      L"Document.Range",                 L"Range.Text",
                                   L"Application.Quit false"};
        EXPECT_EQ(log, expected);
    }
}

}  // namespace
}  // namespace corvelle
