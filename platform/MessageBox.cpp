#include "platform/MessageBox.h"

int AfxMessageBox(const std::wstring& text, UINT type)
{
    return ::MessageBoxW(::GetActiveWindow(), text.c_str(), L"Pivora", type);
}
